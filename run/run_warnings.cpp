/*
 * Turns the counters of a finished run into warning sentences. Each condition is tested on its
 * own, so one run can give several, in a fixed order, and an empty vector means there is nothing
 * to tell. The counters also choose between singular and plural wording.
 */
#include "run/run_warnings.h"

namespace velmaro {
namespace {

/// Where the lines a warning counts are: "(line 12)" for one, "(the first at
/// line 12)" for more.
std::string WhereFirst(std::uint64_t count, std::uint64_t first) {
  // Expects a count of at least 1, which the callers check first, as zero would get the plural
  // form.
  return (count == 1 ? "(line " : "(the first at line ") + std::to_string(first) + ")";
}

}  // namespace

std::vector<std::string> RunWarnings(const RunReport& report, const std::string& input) {
  std::vector<std::string> warnings;
  // Either sign is enough to pass as a board, so a headerless input with one record gives no
  // warning here.
  if (!report.header && !report.records) {
    warnings.push_back(input +
                       ": no \"PCB FILE\" header and no record found; is it an Autotrax ASCII "
                       "board?");
  }
  // The span covers all turned points, not just those outside: with x from -5 to 900, the text
  // shows both ends even if only one point left the area.
  if (report.points_outside > 0) {
    warnings.push_back(std::to_string(report.points_outside) +
                       (report.points_outside == 1 ? " point (of " : " points (of ") +
                       std::to_string(report.points) + ") outside 0 to " +
                       std::to_string(RunReport::kAreaSize) + " mil; the output's points span x " +
                       std::to_string(report.lowest.x) + " to " + std::to_string(report.highest.x) +
                       ", y " + std::to_string(report.lowest.y) + " to " +
                       std::to_string(report.highest.y));
  }
  if (report.unread_records > 0) {
    const bool one = report.unread_records == 1;
    warnings.push_back(input + ": " + std::to_string(report.unread_records) +
                       (one ? " line begins" : " lines begin") +
                       " with a record keyword but could not be read as " +
                       (one ? "a record " : "records ") +
                       WhereFirst(report.unread_records, report.first_unread_record) +
                       (one ? "; it was" : "; they were") + " copied unchanged");
  }
  // A record started by mistake takes the lines after it as its data, hence the hint in the text.
  if (report.lines_without_points > 0) {
    warnings.push_back(
        input + ": " + std::to_string(report.lines_without_points) +
        (report.lines_without_points == 1 ? " record line does" : " record lines do") +
        " not hold the record's points as whole numbers " +
        WhereFirst(report.lines_without_points, report.first_line_without_points) +
        "; a name or text that reads as a keyword may have started a record "
        "there");
  }
  return warnings;
}

}  // namespace velmaro
