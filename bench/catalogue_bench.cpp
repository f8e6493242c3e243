// The catalogue window's model on a million-part price file: opening with the
// first page of priced rows, incremental-search keystrokes, page down, a Shift+click
// range up the page from the middle of the file, the key samples behind the scroll
// bar and a drag of its thumb, tag All, and the memory the model holds; then page
// down again with the window linked to a 50,000-item KORVO stock, each page
// looking up the highlighted part's linked stock.
#include "bench_clock.h"
#include "catalogue/catalogue_browser.h"
#include "catalogue/catalogue_key_samples.h"
#include "catalogue/demo_catalogue.h"
#include "linked/linked_stock.h"
#include "linked_demo.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Reads the VmRSS line of /proc/self/status, which is in kB, and divides by 1024 to get MB. For
// example, "VmRSS:   204800 kB" gives 200, because stod skips the spaces and stops at " kB".
// Returns 0 if the line is not found.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Uses the first argument as the working folder, or the system temp folder when none is given.
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/bench-catalogue.TPS";
    {
        const auto parts = core::makeDemoCatalogue(1'000'000);
        if (!core::writeDemoPriceFile(path, parts)) return 2;
    }
    const double before = residentMegabytes();
    bench::Stopwatch opening;
    core::CatalogueBrowser browser(path, 30);
    browser.first();
    const double openMs = opening.seconds() * 1000;

    const std::string typed = "47-0001";
    bench::Stopwatch typing;
    for (const char c : typed)
        browser.type(std::string(1, c));
    // Average per keystroke: the total time divided by the 7 characters typed.
    const double keystrokeMs = typing.seconds() * 1000 / static_cast<double>(typed.size());

    browser.setOrder(core::SortOrder::Description);
    constexpr int kPages = 50;
    bench::Stopwatch paging;
    for (int i = 0; i < kPages; ++i)
        browser.pageDown();
    const double pageMs = paging.seconds() * 1000 / kPages;

    browser.setOrder(core::SortOrder::Code);
    browser.showKeyValue("50-");
    // Tags the bottom row of the page as the anchor. tagRange(0) then tags up to the top row, so
    // exactly pageSize rows, both ends included, must end up tagged. Any other count fails the run
    // with 2.
    browser.toggleRow(browser.pageSize() - 1);
    bench::Stopwatch ranging;
    browser.tagRange(0); // the anchor lies below the clicked row
    const double rangeMs = ranging.seconds() * 1000;
    if (browser.taggedCount() != static_cast<std::size_t>(browser.pageSize())) return 2;
    browser.untagAll();

    bench::Stopwatch sampling;
    const core::KeySamples samples = core::KeySamples::take(path, core::SortOrder::Code);
    const double sampleMs = sampling.seconds() * 1000;
    bench::Stopwatch dragging;
    constexpr int kDrags = 20;
    // Jumps to the fractions 1/21 through 20/21 of the sampled keys (i = 7 gives 1/3). This
    // spreads the drags evenly over the file without touching either end.
    for (int i = 1; i <= kDrags; ++i)
        browser.showKeyValue(samples.valueAt(static_cast<double>(i) / (kDrags + 1)));
    const double dragMs = dragging.seconds() * 1000 / kDrags;

    bench::Stopwatch tagging;
    if (!browser.tagAll()) return 2;
    const double tagMs = tagging.seconds() * 1000;
    // Tag All must reach every one of the 1,000,000 parts.
    if (browser.taggedCount() != 1'000'000) return 2;
    // Measured after Tag All against the baseline from before opening, so it includes the tags.
    const double modelMb = residentMegabytes() - before;
    browser.untagAll();

    const std::string korvo = dir + "/bench-korvo/";
    if (!testsupport::writeKorvoDemo(korvo, 50'000)) return 2;
    const linked::LnkRecord definition{103, "KORVO", "KORVO", korvo, "KVSTOCK.TPS"};
    linked::LinkedStock stock(linked::ActiveLink{definition, linked::LinkedFileSet(definition)});
    // Code order and the first row are restored before the linked paging is timed, so it starts
    // from the top of the file.
    browser.setOrder(core::SortOrder::Code);
    browser.first();
    int found = 0;
    bench::Stopwatch linkedPaging;
    for (int i = 0; i < kPages; ++i) {
        browser.pageDown();
        // current() can be null. Only lookups that find a linked part are counted.
        if (const core::CatalogueRow* row = browser.current())
            found += stock.lookup(row->part.CODE).found ? 1 : 0;
    }
    const double linkedPageMs = linkedPaging.seconds() * 1000 / kPages;
    std::filesystem::remove_all(korvo);
    std::filesystem::remove(path);

    bench::report("open_first_page_ms", openMs, "ms");
    bench::report("search_keystroke_ms", keystrokeMs, "ms");
    bench::report("page_down_ms", pageMs, "ms");
    bench::report("shift_click_range_up_ms", rangeMs, "ms");
    bench::report("key_samples_ms", sampleMs, "ms");
    bench::report("thumb_drag_jump_ms", dragMs, "ms");
    bench::report("tag_all_ms", tagMs, "ms");
    bench::report("model_rss_mb", modelMb, "MB");
    bench::report("linked_page_down_ms", linkedPageMs, "ms");
    bench::report("linked_parts_found", found, "parts");
    // Each ratio is the measured value divided by its target, so below 1 is within target. For
    // example, a 150 ms open gives 0.75.
    bench::report("open_ratio_to_target_200ms", openMs / 200, "ratio");
    bench::report("keystroke_ratio_to_target_20ms", keystrokeMs / 20, "ratio");
    bench::report("page_down_ratio_to_target_20ms", pageMs / 20, "ratio");
    bench::report("shift_click_ratio_to_target_20ms", rangeMs / 20, "ratio");
    bench::report("thumb_drag_ratio_to_target_20ms", dragMs / 20, "ratio");
    bench::report("tag_all_ratio_to_target_1000ms", tagMs / 1000, "ratio");
    bench::report("model_rss_ratio_to_target_200mb", modelMb / 200, "ratio");
    bench::report("linked_page_down_ratio_to_target_20ms", linkedPageMs / 20, "ratio");
    // If not a single linked part was found, the run fails with 2.
    return found > 0 ? 0 : 2;
}
