// The report of the tests' survey opened as a person opens it, in headless
// Chromium (Debian's chromium), driven by report_browser.py: every
// thumbnail loads, no console error, no request leaves the machine.  The
// screenshot is kept in the build folder (report_screenshot.png) to be
// looked at.  Skipped, with the reason, without chromium.
#include "cli_run.h"
#include "survey_writer.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string chromium()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const fs::path p = fs::path(dirs.substr(at, end - at)) / "chromium";
        if (::access(p.c_str(), X_OK) == 0)
            return p.string();
        at = end + 1;
    }
    return "";
}

TEST(SeisioReportBrowser, EveryThumbnailLoadsWithNoConsoleErrorAndNoRequestOut)
{
    const std::string browser = chromium();
    if (browser.empty())
        GTEST_SKIP() << "chromium (Debian package chromium) is not on the PATH: the report is not opened in a browser";
    const fs::path base = ts::scratch("browser");
    fs::remove_all(base);
    fs::create_directories(base / "line7");
    const auto rows = survey::write_survey(base / "line7");
    const auto r = cli_run::seisio({"report", (base / "line7").string(), "-o", (base / "qc").string()});
    ASSERT_EQ(r.status, 1) << r.err;  // the survey's unreadable record
    const std::string shot = SEISIO_SCREENSHOT;
    const auto b = cli_run::run_program(SEISIO_PYTHON, {std::string(SEISIO_TESTS_DIR) + "/report_browser.py", browser,
                                                        (base / "qc" / "index.html").string(), shot});
    EXPECT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_NE(b.out.find(std::to_string(rows.size()) + " rows, " + std::to_string(rows.size() - 1) +
                         " images loaded"),
              std::string::npos)
        << b.out;
    std::printf("%s", b.out.c_str());
    fs::remove_all(base);
}

} // namespace
