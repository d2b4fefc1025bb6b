#pragma once
// Snapshots: the panel drawn in sixteen fixed states, light then dark, at
// scale 2, in the language the app speaks, as PNG files (`quorvel -snapshot
// DIR`) — the review picture of the panel. Each state comes from a preview
// controller set straight from its case: no preference, state file, token or
// network of the user is touched.

#include <QString>

#include <string>
#include <vector>

#include "ControllerPreview.h"

namespace quorvel::Snapshots {

struct Case {
  std::string name;
  ControllerPreview::State state;
};

std::vector<Case> cases();

// The look of the pictures, the same on every machine: Qt's Fusion style and
// DejaVu Sans at 10 points, for the whole application.
void useFixedLook();

// Writes the 32 pictures into `folder`, named by the tag of the language
// they speak ("en-light-signed-out.png", "de-dark-idle.png", ...); returns
// how many were written. Failures skip a picture and go on.
int render(const std::string& folder, const QString& tag);

}  // namespace quorvel::Snapshots
