// The include directions of src/: every `#include "..."` names a module at
// or below the including one, so each library needs only those beneath it.
//
//   core       nothing of ours
//   platform   core
//   pdf        platform, core (src/pdf/ocr builds on src/pdf, not the reverse)
//   table      pdf, pdf/ocr and below
//   export     table and below (not the store)
//   store      table and below (not the export writer)
//   analysis   export, table and below (not the store)
//   workers    pdf, pdf/ocr and below
//   app        all of these (app/ui and app/icons keep to themselves and
//              the toolkit: the look of the shell needs none of its screens)
//   main       app, workers and below

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace brisnel::structure {
namespace {

namespace fs = std::filesystem;

using Modules = std::set<std::string>;

const Modules kBelowTable = {"core", "platform", "pdf", "pdf/ocr"};

Modules with(Modules base, std::initializer_list<std::string> more) {
    base.insert(more);
    return base;
}

// What each module may include, itself included.
const std::map<std::string, Modules>& directions() {
    static const std::map<std::string, Modules> rules = [] {
        std::map<std::string, Modules> r;
        r["core"] = {"core"};
        r["platform"] = {"core", "platform"};
        r["pdf"] = {"core", "platform", "pdf", "pdfium"};
        r["pdf/ocr"] = {"core", "platform", "pdf", "pdf/ocr"};
        r["table"] = with(kBelowTable, {"table"});
        r["export"] = with(kBelowTable, {"table", "export"});
        r["store"] = with(kBelowTable, {"table", "store"});
        r["analysis"] = with(kBelowTable, {"table", "export", "analysis"});
        r["workers"] = with(kBelowTable, {"workers"});
        r["app/icons"] = {"app/icons"};
        r["app/ui"] = {"app/icons", "app/ui"};
        r["app"] = with(kBelowTable, {"table", "export", "store", "analysis", "workers", "app", "app/icons", "app/ui"});
        r["main"] = with(r["app"], {"main", "main/generated"});
        return r;
    }();
    return rules;
}

// The module a file under src/ belongs to, from its path relative to src/.
std::string module_of_file(const std::string& relative) {
    for (const char* nested : {"pdf/ocr/", "app/icons/", "app/ui/"}) {
        if (relative.starts_with(nested)) return std::string(nested, std::char_traits<char>::length(nested) - 1);
    }
    return relative.substr(0, relative.find('/'));
}

// The module an include names: by its first folder, or, for a name without
// one, the file's own folder (a header beside it), the PDFium interface or
// the main program's generated glyph list. None for anything else.
std::optional<std::string> module_of_include(const std::string& name, const std::string& from,
                                             bool beside_the_file) {
    if (name.find('/') != std::string::npos) {
        const std::string module = module_of_file(name);
        if (directions().contains(module)) return module;
        return std::nullopt;
    }
    if (beside_the_file) return module_of_file(from);
    if (name == "pdfium_interface.h") return "pdfium";
    if (name == "literal_glyphs.inc") return "main/generated";
    return std::nullopt;
}

// Empty when the include keeps to the directions, else why it does not.
std::string verdict(const std::string& from, const std::string& name, bool beside_the_file) {
    const std::string module = module_of_file(from);
    const auto rules = directions().find(module);
    if (rules == directions().end()) return from + ": not in a module of src/";
    const auto target = module_of_include(name, from, beside_the_file);
    if (!target) return from + " includes \"" + name + "\", which is no module of src/";
    if (!rules->second.contains(*target)) return from + " (" + module + ") includes \"" + name + "\" (" + *target + ")";
    return {};
}

TEST(IncludeDirections, TheRulesSayWhatMayUseWhat) {
    struct Case {
        const char* from;
        const char* name;
        bool allowed;
    } cases[] = {
        {"core/json.cpp", "core/text.hpp", true},
        {"core/json.cpp", "platform/platform.hpp", false},
        {"platform/posix.cpp", "core/error.hpp", true},
        {"platform/posix.cpp", "pdf/records.hpp", false},
        {"pdf/client.cpp", "platform/process.hpp", true},
        {"pdf/client.cpp", "pdf/ocr/page.hpp", false},
        {"pdf/ocr/page.cpp", "pdf/preview.hpp", true},
        {"pdf/engine.hpp", "pdfium_interface.h", true},
        {"table/sheet.hpp", "pdf/records.hpp", true},
        {"table/sheet.hpp", "store/store.hpp", false},
        {"table/bounds.hpp", "app/ui/text.hpp", false},
        {"store/store.hpp", "table/state.hpp", true},
        {"store/store.hpp", "export/writer.hpp", false},
        {"store/store.hpp", "analysis/rules.hpp", false},
        {"export/writer.cpp", "store/store.hpp", false},
        {"analysis/rules.hpp", "table/bounds.hpp", true},
        {"analysis/rules.hpp", "export/options.hpp", true},
        {"analysis/profiles/grids.cpp", "store/store.hpp", false},
        {"analysis/rules.cpp", "app/doc.hpp", false},
        {"workers/page.cpp", "pdf/ocr/page.hpp", true},
        {"workers/page.cpp", "table/sheet.hpp", false},
        {"workers/page.cpp", "app/app.hpp", false},
        {"app/doc.hpp", "analysis/rules.hpp", true},
        {"app/commands.cpp", "main/roles.hpp", false},
        {"app/ui/button.cpp", "app/ui/palette.hpp", true},
        {"app/ui/tool.hpp", "app/icons/icons.hpp", true},
        {"app/ui/text.cpp", "app/app.hpp", false},
        {"app/icons/icons.hpp", "app/ui/palette.hpp", false},
        {"main/main.cpp", "workers/page.hpp", true},
        {"main/fonts.cpp", "literal_glyphs.inc", true},
        {"pdf/ocr/decode.c", "decode.h", true},
        {"app/frame.cpp", "imgui_helpers.hpp", false},
    };
    for (const Case& c : cases) {
        const bool beside = std::string(c.name) == "decode.h";
        EXPECT_EQ(verdict(c.from, c.name, beside).empty(), c.allowed) << c.from << " -> " << c.name;
    }
}

TEST(IncludeDirections, EveryIncludeUnderSrcRunsDownward) {
    const fs::path src = BRISNEL_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    std::size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".hpp" && extension != ".h" && extension != ".c" &&
            extension != ".inc")
            continue;
        const std::string from = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            ++seen;
            const std::string name = m[1];
            const bool beside = fs::exists(entry.path().parent_path() / name);
            if (std::string why = verdict(from, name, beside); !why.empty()) {
                faults.push_back(why + " at line " + std::to_string(number));
            }
        }
    }
    EXPECT_GT(seen, 300u) << "the sources were not found under " << src;
    std::string report;
    for (const std::string& f : faults) report += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << "includes against the directions:" << report;
}

}  // namespace
}  // namespace brisnel::structure
