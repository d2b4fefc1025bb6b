// panel-symbol-pictures DIR: draws the panel's settings button, a folder's
// remove button and the status symbol of an up-to-date panel, in the light
// and the dark style, as PNG files in DIR, and prints the window colour of
// the desktop's palette. The shell's tests run it under different desktop
// themes (a platform theme is chosen when the application starts) and
// compare the pictures.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <iostream>

#include "ControllerPreview.h"
#include "PanelView.h"
#include "Texts.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  if (argc != 2) {
    std::cerr << "usage: panel-symbol-pictures DIR\n";
    return 2;
  }
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir scratch;
  int written = 0;
  for (const PanelStyle& style : {PanelStyle::light(), PanelStyle::darkStyle()}) {
    const QString appearance = style.dark ? "dark" : "light";
    auto controller = ControllerPreview::make({.phase = Phase{Phase::Idle{}}, .account = "a@b", .folders = {"/x"}},
                                              (scratch.path() + "/" + appearance).toStdString());
    PanelView view(*controller, style);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    view.refresh();
    const auto save = [&](QWidget* widget, const QString& name) {
      if (widget && widget->grab().toImage().save(folder + "/" + name + "-" + appearance + ".png")) ++written;
    };
    for (auto* button : view.findChildren<QToolButton*>()) {
      if (button->accessibleName() == Texts::settings()) save(button, "settings");
      if (button->accessibleName() == Texts::stopWatching("/x")) save(button, "remove");
    }
    for (auto* row : view.findChildren<QWidget*>()) {
      if (row->accessibleName() == Texts::statusRowName()) save(row->findChild<QLabel*>(), "status");
    }
  }
  std::cout << "pictures " << written << "\nwindow " << QApplication::palette().color(QPalette::Window).name().toStdString()
            << "\n";
  return written == 6 ? 0 : 1;
}
