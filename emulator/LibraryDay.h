#pragma once
// LibraryDay: the calendar day a library item belongs to, as the web
// library's day page (/app/library/?day=YYYY-MM-DD) gathers them.
//
// An item's day is the local calendar day of the file's time that the client
// sent with it in prepare ("lastModified"). That is the time the app counts a
// sent file under when it announces "N photos sent" and links to that day, so
// a click on the notification lands on the photos just sent, however long
// after the file was made they went up. Items offered without a time (seeded
// ones, older data folders) fall back to the day their bytes arrived. "Local"
// is this process's time zone: in the demo the emulator runs beside the app.

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace emulator::LibraryDay {

// The day of a "YYYY-MM-DD" that names a real calendar date, or none.
std::optional<std::chrono::year_month_day> parse(const std::string& text);

// The time an item is dated by, in seconds since 1970; `media` as Library::listMedia gives it.
double timeOf(const nlohmann::json& media);

// The item's day as "YYYY-MM-DD" ("" when its time is out of the calendar's range).
std::string of(const nlohmann::json& media);

// "Thursday 4 May 2023".
std::string name(const std::chrono::year_month_day& day);

}  // namespace emulator::LibraryDay
