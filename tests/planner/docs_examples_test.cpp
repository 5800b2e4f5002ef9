// The planner's manuals against the planner itself.
//
// A ```console block in docs/planner.md, docs/planner-json.md or
// docs/disc-project.md (run beside docs/disc-example.json) holds runs:
// a "$ " line with the command, then what it prints (stdout and stderr as a
// terminal shows them) up to the next "$ " line or the end of the block. Each
// run is run again here, in the C locale with vantrel-plan on the PATH, and
// must print what the manual shows. A block opened with "```console
// unchecked" needs media files or other programs and is left alone.
//
// The key tables of docs/planner-json.md must name every key the plan's
// --json prints, and nothing it does not.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "planner/command.h"
#include "tests/planner/run_planner.h"

namespace vantrel::plan {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Example {
    std::string Where; // "planner.md:42"
    std::string Command;
    std::string Output;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using vantrel::plan::testing::Lines;

// Trailing blanks of a line and trailing empty lines are not the manual's
// business: an editor may strip them.
std::string Normalised(const std::string& text) {
    std::string out;
    for (std::string line : Lines(text)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        out += line + '\n';
    }
    while (out.size() >= 2 && out.ends_with("\n\n")) {
        out.pop_back();
    }
    return out;
}

// Every run of every checked console block; `unchecked` counts the runs left
// alone, so that a misspelt fence cannot hide a whole block unnoticed.
std::vector<Example> Examples(const fs::path& manual, int& unchecked) {
    std::vector<Example> examples;
    const std::vector<std::string> lines = Lines(ReadFile(manual));
    enum { Prose, Checked, Unchecked, Other } block = Prose;
    bool runInBlock = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("```")) {
            runInBlock = false;
            if (block != Prose) {
                block = Prose;
            } else if (line == "```console") {
                block = Checked;
            } else if (line == "```console unchecked") {
                block = Unchecked;
            } else {
                block = Other;
                if (line.starts_with("```console")) {
                    ADD_FAILURE() << manual.filename().string() << ":" << i + 1
                                  << ": unknown console block marking: " << line;
                }
            }
            continue;
        }
        if (block == Prose || block == Other || !line.starts_with("$ ")) {
            if (block == Checked && runInBlock) {
                examples.back().Output += line + '\n';
            } else if (block == Checked && !line.empty()) {
                ADD_FAILURE() << manual.filename().string() << ":" << i + 1
                              << ": output before any \"$ \" line";
            }
            continue;
        }
        if (block == Unchecked) {
            ++unchecked;
            continue;
        }
        examples.push_back(
            {manual.filename().string() + ":" + std::to_string(i + 1), line.substr(2), ""});
        runInBlock = true;
    }
    return examples;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The command as a shell runs it from a terminal, both streams together, in
// `folder`.
std::string RunInShell(const std::string& command, const fs::path& folder) {
    const fs::path script = folder / "example.sh";
    {
        std::ofstream out(script);
        out << "exec 2>&1\n"
            << "export LC_ALL=C LANG=C\n"
            << "PATH=" << Quoted(fs::path(VANTREL_PLAN_EXE).parent_path().string()) << ":$PATH\n"
            << "cd " << Quoted(folder.string()) << "\n"
            << command << "\n";
    }
    std::string output;
    FILE* pipe = popen(("/bin/sh " + Quoted(script.string())).c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start /bin/sh";
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

const fs::path Docs = fs::path(VANTREL_SOURCE_DIR) / "docs";

TEST(PlannerManual, EveryExampleRunsAsShown) {
    int unchecked = 0;
    std::vector<Example> all;
    for (const char* manual : {"planner.md", "planner-json.md", "disc-project.md"}) {
        ASSERT_TRUE(fs::exists(Docs / manual)) << Docs / manual;
        for (Example& e : Examples(Docs / manual, unchecked)) {
            all.push_back(std::move(e));
        }
    }
    ASSERT_FALSE(all.empty()) << "no ```console block found";
    // One folder per run: the sanitizer and the plain build may run this at
    // the same time.
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("vantrel_docs_examples_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(Docs / "disc-example.json", folder / "disc-example.json",
                  fs::copy_options::overwrite_existing);
    for (const Example& e : all) {
        SCOPED_TRACE(e.Where + ": $ " + e.Command);
        EXPECT_EQ(Normalised(RunInShell(e.Command, folder)), Normalised(e.Output));
    }
    fs::remove_all(folder);
    // The media and authoring examples: there, and marked.
    EXPECT_GT(unchecked, 0);
}

// Every pointer of an object, its members' and so on; arrays count as leaves.
void Pointers(const json& value, const std::string& at, std::set<std::string>& all,
              std::set<std::string>& leaves) {
    if (!at.empty()) {
        all.insert(at);
    }
    if (!value.is_object()) {
        leaves.insert(at);
        return;
    }
    for (const auto& [key, member] : value.items()) {
        Pointers(member, at + "/" + key, all, leaves);
    }
}

json PlanJson(std::vector<std::string> args) {
    args.insert(args.begin(), "vantrel-plan");
    args.push_back("--json");
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_TRUE(status == 0 || status == NoFitStatus) << err.str();
    return json::parse(out.str());
}

// The first column of a key table: | `/Storage/CapacityBytes` | ... |
std::set<std::string> DocumentedKeys() {
    std::set<std::string> keys;
    for (const std::string& line : Lines(ReadFile(Docs / "planner-json.md"))) {
        if (line.starts_with("| `/")) {
            const std::size_t end = line.find('`', 3);
            keys.insert(line.substr(3, end - 3));
        }
    }
    return keys;
}

TEST(PlannerManual, KeyTablesNameEveryKeyOfThePlan) {
    const std::set<std::string> documented = DocumentedKeys();
    std::set<std::string> printed;
    std::set<std::string> leaves;
    // Every object filled, then every object that can be null null.
    Pointers(PlanJson({"--target", "DVD-5", "--video", "2:00:00", "--tune-rate", "5000"}), "",
             printed, leaves);
    Pointers(PlanJson({"--video", "2:00:00", "--tune-rate", "5000"}), "", printed, leaves);
    for (const std::string& key : leaves) {
        EXPECT_TRUE(documented.contains(key)) << key << " is printed but not documented";
    }
    for (const std::string& key : documented) {
        // Added by --media and --encoded, which need files.
        if (key.starts_with("/Media") || key.starts_with("/Encoded")) {
            continue;
        }
        EXPECT_TRUE(printed.contains(key)) << key << " is documented but not printed";
    }
}

} // namespace
} // namespace vantrel::plan
