// The data folder against real files in a temporary folder: where it is,
// writes that leave no part of a file behind, loading what was saved,
// damaged files set aside with a notice, and writes that fail keeping the
// revision to try again. Tests run as root, which no permission stops: a
// folder that cannot be written is one below a regular file, or in /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "nodes/editor.hpp"
#include "save/folder.hpp"
#include "save/graph_text.hpp"
#include "support/scratch_folder.hpp"

namespace glintvale::save {
namespace {

namespace fs = std::filesystem;
using level::LevelName;

// Each case gives the two environment values and the folder expected from them. An absolute xdg
// path wins and gets "glintvale" appended, so "/data" gives "/data/glintvale". A relative or unset
// one is ignored in favour of ".local/share/glintvale" below home. With a relative xdg and no home
// there is no folder at all, which is nullopt rather than a path below the working directory.
TEST(DataFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> folder;
    };
    const std::vector<Case> cases{
        {"/data", "/home/p", fs::path("/data/glintvale")},
        {"relative/data", "/home/p", fs::path("/home/p/.local/share/glintvale")},
        {"", "/home/p", fs::path("/home/p/.local/share/glintvale")},
        {nullptr, "/home/p", fs::path("/home/p/.local/share/glintvale")},
        {nullptr, "", std::nullopt},
        {"relative", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data_folder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

// Swaps the 9 characters of "Two rings" in a copy of the text. The text has to contain them:
// otherwise find gives npos and replace throws std::out_of_range.
std::string with_name(std::string text, const std::string& name) {
    return text.replace(text.find("Two rings"), 9, name);
}

// Replaces the 7 characters of "level 1", whose first occurrence in k_level_text is in the header
// line, so only the format version changes. As in with_name, a text without them makes replace
// throw.
std::string with_version(std::string text, const std::string& version) {
    return text.replace(text.find("level 1"), 7, "level " + version);
}

class Folder : public ::testing::Test {
  protected:
    // Reads the bytes as they are, with no newline translation. A file that cannot be opened also
    // gives an empty string, so comparing with "" cannot tell a missing file from an empty one.
    static std::string contents(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are on
    // hand for the next call. Parent folders are not created and a failed open goes unreported:
    // tests create the folders first.
    static void put(const fs::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every name in the folder.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            found.push_back(entry.path().filename().string());
        }
        // A directory iterator has no fixed order. Sorting lets the tests compare the result with
        // a literal list.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Declared before folder_, which is initialised from it: members are constructed in the order
    // of declaration.
    test_support::ScratchFolder scratch_{"glintvale-save"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(Folder, AnAtomicWriteReplacesTheFileAndLeavesNothingElse) {
    // The folder "nested" does not exist yet, so the first write also has to create it.
    const fs::path path = folder_ / "nested" / "ramp.shader";
    ASSERT_TRUE(write_atomically(path, "first"));
    ASSERT_TRUE(write_atomically(path, "second, longer"));
    EXPECT_EQ(contents(path), "second, longer");
    // Counts every entry beside the file, hidden ones included. A temporary file left by either
    // write would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(Folder, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    // A folder in place of the file: the final rename fails after the
    // temporary file was written in full.
    fs::create_directories(folder_ / "ramp.shader" / "inside");
    const auto status = write_atomically(folder_ / "ramp.shader", "text");
    ASSERT_FALSE(status.has_value());
    EXPECT_FALSE(status.error().empty());
    // names() lists hidden files as well, so a temporary file that outlived the failed rename
    // would show up here.
    EXPECT_EQ(names(), std::vector<std::string>{"ramp.shader"});
    EXPECT_TRUE(fs::exists(folder_ / "ramp.shader" / "inside"));
}

TEST_F(Folder, WritesThatCannotHappenSayWhy) {
    // A path that runs through a regular file fails with ENOTDIR for any user, root included,
    // which is why this stands in for a folder without write permission.
    put(folder_ / "file", "a regular file");
    const std::vector<std::pair<fs::path, std::string>> cases{
        {folder_ / "file" / "glintvale" / "ramp.shader", "Not a directory"},
        {"/proc/glintvale-test/ramp.shader", ""},
        {"/proc/self/ramp.shader", ""},
    };
    for (const auto& [path, says] : cases) {
        const auto status = write_atomically(path, "text");
        ASSERT_FALSE(status.has_value()) << path;
        EXPECT_NE(status.error().find(says), std::string::npos) << status.error();
        EXPECT_FALSE(status.error().empty()) << path;
    }
}

TEST_F(Folder, AnEmptyFolderLoadsNothingAndSaysNothing) {
    // The folder is missing altogether, as on a first start. That counts as nothing saved, not as
    // an error worth a notice.
    const Loaded loaded = load(folder_ / "never-created");
    for (const SavedLevel& level : loaded.levels) {
        EXPECT_FALSE(level.text);
        EXPECT_FALSE(level.graph);
    }
    EXPECT_EQ(loaded.best, BestTimes{});
    EXPECT_TRUE(loaded.notices.empty());
}

TEST_F(Folder, WhatTheWriterWroteLoadsBack) {
    const nodes::NodeEditor editor;
    BestTimes best;
    // of() gives access to the stored time itself, so this assignment changes best. Tower is the
    // one level whose time is set, and the comparison of the loaded times depends on it.
    best.of(LevelName::Tower) = 1234;
    Writer writer(folder_);
    // One file of each kind goes through a single call, each wrapped with its own FileKind. The
    // outcomes are expected one per file, and the last string of each entry is how an error
    // message would name that file.
    const auto outcomes = writer.write({
        {shader_file(LevelName::ZigZag), 1, wrap(FileKind::Shader, "my zigzag"), "the text"},
        {graph_file(LevelName::ZigZag), 1, wrap(FileKind::Graph, graph_text(editor.graph())),
         "the graph"},
        {best_times_file(), 1, wrap(FileKind::BestTimes, best_times_text(best)), "the times"},
    });
    ASSERT_EQ(outcomes.size(), 3U);
    for (const WriteOutcome& outcome : outcomes) EXPECT_FALSE(outcome.error) << *outcome.error;

    const Loaded loaded = load(folder_);
    // The levels are indexed by the numeric value of LevelName.
    const SavedLevel& zigzag = loaded.levels[static_cast<std::size_t>(LevelName::ZigZag)];
    EXPECT_EQ(zigzag.text, "my zigzag");
    ASSERT_TRUE(zigzag.graph);
    // The graphs are compared through the shader each one generates, so the test holds the loaded
    // graph to the same meaning rather than to the same objects in memory.
    EXPECT_EQ(zigzag.graph->shader(), editor.shader());
    EXPECT_FALSE(loaded.levels[static_cast<std::size_t>(LevelName::Ramp)].text);
    EXPECT_EQ(loaded.best, best);
    EXPECT_TRUE(loaded.notices.empty());
    // Exactly the three files written, in sorted order: loading moved nothing aside and writing
    // left no temporary file.
    EXPECT_EQ(names(), (std::vector<std::string>{"best-times", "zigzag.graph", "zigzag.shader"}));
}

TEST_F(Folder, AnOlderRevisionNeverOverwritesANewerOne) {
    Writer writer(folder_);
    const auto name = shader_file(LevelName::Ramp);
    (void)writer.write({{name, 5, "newer", "the text"}});
    // Revision 4 arrives after 5 was written for the same name. It still gets an outcome, without
    // an error: being overtaken is not a failure, and the file keeps the text of revision 5.
    const auto late = writer.write({{name, 4, "older", "the text"}});
    ASSERT_EQ(late.size(), 1U);
    EXPECT_FALSE(late[0].error);
    EXPECT_EQ(contents(folder_ / name), "newer");
}

TEST_F(Folder, AFailedWriteIsReportedAndWrittenOnTheNextTry) {
    put(folder_ / "blocked", "a regular file where the folder belongs");
    // The writer's own folder is a regular file, so no file can be created below it until that is
    // removed.
    Writer writer(folder_ / "blocked");
    const FileWrite file{shader_file(LevelName::Ramp), 1, "text", "the Ramp shader"};
    const auto failed = writer.write({file});
    ASSERT_EQ(failed.size(), 1U);
    ASSERT_TRUE(failed[0].error);
    // The message is built from the description in the FileWrite and the system's reason, so the
    // description has to read well after "Could not save".
    EXPECT_EQ(*failed[0].error, "Could not save the Ramp shader: Not a directory");

    fs::remove(folder_ / "blocked");
    // The very same write, still revision 1. Had the failed attempt been recorded as written, the
    // retry could be dropped as old news; instead it creates the folder and the file.
    const auto retried = writer.write({file});
    ASSERT_EQ(retried.size(), 1U);
    EXPECT_FALSE(retried[0].error);
    EXPECT_EQ(contents(folder_ / "blocked" / file.name), "text");
}

// One way to spoil a saved file. The file is relative to the data folder, while damage receives
// the full path; notice is the exact and only message expected from the load.
struct Damaged {
    const char* name;
    fs::path file;
    std::function<void(const fs::path&)> damage;
    const char* notice;
};

TEST_F(Folder, DamagedFilesAreSetAsideWithANoticeAndTheRestLoads) {
    const std::string good_shader = wrap(FileKind::Shader, "kept text");
    // The graph and best times cases wrap their bad text properly, so length and checksum are
    // right and the error has to come from the parser of that kind. Line numbers in the notices
    // count within the wrapped text: the link in the cycle case is its third line. A single link
    // can close a cycle only by joining a node to itself, here node 1.
    const std::vector<Damaged> cases{
        {"truncated shader", shader_file(LevelName::Ramp),
         [&](const fs::path& path) { put(path, good_shader.substr(0, good_shader.size() - 2)); },
         "The saved Ramp shader is truncated: set aside."},
        {"corrupt shader", shader_file(LevelName::Ramp),
         [&](const fs::path& path) {
             // The length stays the same and only the last byte differs, so this reaches the
             // checksum test instead of being reported as truncated like the case before.
             std::string bytes = good_shader;
             bytes.back() = '!';
             put(path, bytes);
         },
         "The saved Ramp shader is corrupt (checksum mismatch): set aside."},
        {"foreign shader", shader_file(LevelName::Ramp),
         [&](const fs::path& path) { put(path, "\x89PNG\r\n\x1a\n"); },
         "The saved Ramp shader is not a Glintvale shader file: set aside."},
        {"graph with a cycle", graph_file(LevelName::Ramp),
         [&](const fs::path& path) {
             put(path,
                 wrap(FileKind::Graph, "node output float 4 0\nnode add float 0 0\nlink 1 1 0\n"));
         },
         "The saved Ramp graph is corrupt (line 3: the link would close a cycle): set aside."},
        {"graph with a vector node", graph_file(LevelName::Ramp),
         [&](const fs::path& path) {
             // A node of a type the editor never makes, before the links.
             std::string text = graph_text(nodes::NodeEditor().graph());
             text.insert(text.find("link "), "node add vec2 6 6\n");
             put(path, wrap(FileKind::Graph, text));
         },
         "The saved Ramp graph is corrupt (line 9: a vec2 node, which the editor never makes): "
         "set aside."},
        {"best times of no level", best_times_file(),
         [&](const fs::path& path) { put(path, wrap(FileKind::BestTimes, "moon 5\n")); },
         "The best times file is corrupt (line 1: no level named 'moon'): set aside."},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder, since the count of files below would otherwise
        // include those set aside by earlier cases.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A good file next to the damaged one, to show that one bad file does not stop the rest
        // from loading.
        put(folder_ / shader_file(LevelName::Cliff), wrap(FileKind::Shader, "cliff text"));
        c.damage(folder_ / c.file);

        const Loaded loaded = load(folder_);
        EXPECT_EQ(loaded.notices, std::vector<std::string>{c.notice});
        // Index 0 is Ramp and index 1 is Cliff. Damaged content must not leak into the level, not
        // even in part.
        EXPECT_FALSE(loaded.levels[0].text);
        EXPECT_FALSE(loaded.levels[0].graph);
        EXPECT_EQ(loaded.levels[1].text, "cliff text");
        // Moved aside, not deleted: the player may still want it.
        EXPECT_FALSE(fs::exists(folder_ / c.file));
        const auto kept = names();
        // The two are the Cliff shader and the damaged file under its new name, which keeps the
        // old name as a prefix followed by ".corrupt-".
        ASSERT_EQ(kept.size(), 2U);
        EXPECT_EQ(std::count(kept.begin(), kept.end(), "cliff.shader"), 1);
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                [&](const std::string& name) {
                                    return name.starts_with(c.file.string() + ".corrupt-");
                                }),
                  1);
        // Once aside, the next start finds nothing wrong.
        EXPECT_TRUE(load(folder_).notices.empty());
    }
}

// The helpers and tests lean on the exact wording: with_name looks for "Two rings", with_version
// for "level 1", and the truncated level drops the last four bytes, "end" and its newline.
const std::string k_level_text =
    "glintvale level 1\nname Two rings\nstart 200 800\nsize 0.1\ngoal 500 600 40\nend\n";

TEST_F(Folder, ThePlayersLevelsLoadByStemWithTheirWork) {
    fs::create_directories(folder_ / own_levels_folder());
    put(folder_ / level_file("two-rings"), k_level_text);
    put(folder_ / level_file("b"), with_name(k_level_text, "B"));
    put(folder_ / own_shader_file("two-rings"), wrap(FileKind::Shader, "its shader"));
    // Not level files: another suffix, a name no stem has, a hidden one.
    put(folder_ / own_levels_folder() / "notes.txt", "x");
    // The content of this file and the hidden one is a valid level, so it can only be the name
    // that keeps them out of the list. They are skipped without a notice.
    put(folder_ / own_levels_folder() / "Caps.level", k_level_text);
    put(folder_ / own_levels_folder() / ".two-rings.level.tmp-1-1", k_level_text);

    const Loaded loaded = load(folder_);
    // The message after << is evaluated only when the check fails, that is when there is a notice,
    // so front() is never called on an empty list.
    EXPECT_TRUE(loaded.notices.empty()) << loaded.notices.front();
    ASSERT_EQ(loaded.own.size(), 2U);
    // The levels come sorted by stem, not in the order they were written: "two-rings" was put
    // first but is listed second.
    EXPECT_EQ(loaded.own[0].stem, "b");
    EXPECT_EQ(loaded.own[0].definition.name, "B");
    EXPECT_FALSE(loaded.own[0].work.text);
    EXPECT_EQ(loaded.own[1].stem, "two-rings");
    EXPECT_EQ(loaded.own[1].definition.name, "Two rings");
    EXPECT_EQ(loaded.own[1].definition.goals, (std::vector<level::Goal>{{500, 600, 40.0F, false}}));
    EXPECT_EQ(loaded.own[1].work.text, "its shader");
}

TEST_F(Folder, DamagedLevelsAreSetAsideAndNewerOnesLeftAlone) {
    const fs::path levels = folder_ / own_levels_folder();
    fs::create_directories(levels);
    // Cuts the four bytes of the closing "end" line. Every other line is whole, so the missing end
    // marker alone gives the damage away.
    put(folder_ / level_file("cut"), k_level_text.substr(0, k_level_text.size() - 4));
    // A complete level followed by 20000 blank lines, so the size is the only thing wrong with it.
    put(folder_ / level_file("huge"), k_level_text + std::string(20000, '\n'));
    put(folder_ / level_file("newer"), with_version(k_level_text, "2"));
    put(folder_ / level_file("good"), k_level_text);

    const Loaded loaded = load(folder_);
    // The notices follow the order of the stems: cut, huge, newer. The good level adds none.
    EXPECT_EQ(loaded.notices,
              (std::vector<std::string>{
                  "The level file levels/cut.level is corrupt (truncated: the text ends before "
                  "'end'): set aside.",
                  "The level file levels/huge.level is too large to be a level: set aside.",
                  "The level file levels/newer.level is from a newer version of the game: left "
                  "as it is."}));
    ASSERT_EQ(loaded.own.size(), 1U);
    EXPECT_EQ(loaded.own[0].stem, "good");
    // The path is relative to the data folder, the same form as the name in a FileWrite. A Writer
    // given this list can match it against what it is asked to write.
    EXPECT_EQ(loaded.left_alone, std::vector<fs::path>{level_file("newer")});
    EXPECT_FALSE(fs::exists(folder_ / level_file("cut")));
    EXPECT_TRUE(fs::exists(folder_ / level_file("newer")));
    std::size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        if (entry.path().filename().string().find(".level.corrupt-") != std::string::npos) ++aside;
    }
    EXPECT_EQ(aside, 2U) << "set aside, never deleted";
}

TEST_F(Folder, NoMoreLevelsAreListedThanAreKept) {
    fs::create_directories(folder_ / own_levels_folder());
    // Three files over the limit, which the notice gives as 100: l000 to l102. Zero padding makes
    // the order by name the same as the order by number.
    for (std::size_t i = 0; i < k_max_own_levels + 3; ++i) {
        char stem[8];
        std::snprintf(stem, sizeof stem, "l%03zu", i);
        put(folder_ / level_file(stem), k_level_text);
    }
    const Loaded loaded = load(folder_);
    ASSERT_EQ(loaded.own.size(), k_max_own_levels);
    EXPECT_EQ(loaded.own.front().stem, "l000");
    // The first hundred by name are the ones kept, whatever order the directory lists them in, so
    // the choice is the same on each start.
    EXPECT_EQ(loaded.own.back().stem, "l099");
    EXPECT_EQ(loaded.notices,
              std::vector<std::string>{
                  "More than 100 levels are in your levels folder: 3 of them are not listed."});
}

// Loads the folder on a thread. A load still blocked after 20 s (opening a
// FIFO) fails the test and is let go by opening each FIFO for writing.
Loaded load_without_hanging(const fs::path& folder, const std::vector<fs::path>& fifos) {
    // The async policy forces a real thread. A deferred task would never report ready, and the
    // loop below would not end.
    auto loading = std::async(std::launch::async, [&] { return load(folder); });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "loading blocked on a FIFO";
        // Repeated until the load is done, because it may block on a FIFO again after being let go
        // once. Without this, get() and even the future's destructor would wait forever.
        while (loading.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            for (const fs::path& fifo : fifos) {
                // O_NONBLOCK makes this open fail at once when no reader is waiting, instead of
                // blocking this thread too. When it succeeds, the blocked reader's open returns,
                // and the close then gives it an end of file.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        }
    }
    return loading.get();
}

// Something under a save's name that is not to be read or moved by loading. make creates it at the
// full path, and notice is the single message expected.
struct LeftAlone {
    const char* name;
    fs::path file;
    std::function<void(const fs::path&)> make;
    const char* notice;
};

TEST_F(Folder, FilesThatCannotBeReadAreLeftWithANoticeAndKeptAsideBeforeTheFirstSave) {
    std::string newer = wrap(FileKind::Shader, "from a later game");
    // Turns the version in the wrapper's header from 1 to 2. The bytes are otherwise those of a
    // good file, so the version is the only reason to refuse it.
    newer.replace(newer.find(" 1\n"), 3, " 2\n");
    // A failed ASSERT returns only from this lambda, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    // The last case is both too large and from a newer version, and the version has to win: the
    // header is judged even when the file is larger than would be read, so the player is told the
    // real reason.
    const std::vector<LeftAlone> cases{
        {"a FIFO", shader_file(LevelName::Ramp), fifo,
         "The saved Ramp shader is not a regular file: left as it is."},
        {"a link to a FIFO", best_times_file(),
         [&](const fs::path& path) {
             fifo(folder_ / "elsewhere");
             fs::create_symlink(folder_ / "elsewhere", path);
         },
         "The best times file is not a regular file: left as it is."},
        {"a folder", shader_file(LevelName::Ramp),
         [&](const fs::path& path) { fs::create_directories(path); },
         "The saved Ramp shader is not a regular file: left as it is."},
        {"a newer version", shader_file(LevelName::Ramp),
         [&](const fs::path& path) { put(path, newer); },
         "The saved Ramp shader is from a newer version of the game: left as it is."},
        {"a newer version, larger than this one reads", shader_file(LevelName::Ramp),
         [&](const fs::path& path) { put(path, newer + std::string(k_max_file_bytes, ' ')); },
         "The saved Ramp shader is from a newer version of the game: left as it is."},
    };
    for (const LeftAlone& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        put(folder_ / shader_file(LevelName::Cliff), wrap(FileKind::Shader, "cliff text"));
        ASSERT_NO_FATAL_FAILURE(c.make(folder_ / c.file));
        // Taken before loading, to show that loading renames nothing. For the linked FIFO it holds
        // the target "elsewhere" too.
        const auto before = names();

        Loaded loaded = load_without_hanging(folder_, {folder_ / c.file, folder_ / "elsewhere"});
        EXPECT_EQ(loaded.notices, std::vector<std::string>{c.notice});
        EXPECT_FALSE(loaded.levels[0].text);
        EXPECT_EQ(loaded.levels[1].text, "cliff text");
        EXPECT_EQ(names(), before);

        // The game's first save under that name keeps what was there aside,
        // whatever it was, and writes its own file; later saves just write.
        const auto kept_type = fs::symlink_status(folder_ / c.file).type();
        // Only a regular file is read here, since opening a FIFO would block the test.
        const std::string kept_bytes =
            kept_type == fs::file_type::regular ? contents(folder_ / c.file) : "";
        // The list from the load tells the writer which names hold something it has to move aside
        // before writing.
        Writer writer(folder_, std::move(loaded.left_alone));
        // Two saves, because only the first may move something aside. If the second did so too,
        // "new 1" would be kept as another file and the count below would be 2.
        for (std::uint64_t revision = 1; revision <= 2; ++revision) {
            const auto outcomes =
                writer.write({{c.file, revision, "new " + std::to_string(revision), "the file"}});
            ASSERT_EQ(outcomes.size(), 1U);
            EXPECT_EQ(outcomes[0].error, std::nullopt);
        }
        EXPECT_EQ(contents(folder_ / c.file), "new 2");
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().rfind(c.file.string() + ".kept-", 0) == 0) {
                kept.push_back(entry.path());
            }
        }
        ASSERT_EQ(kept.size(), 1U);
        EXPECT_EQ(fs::symlink_status(kept[0]).type(), kept_type);
        if (kept_type == fs::file_type::regular) {
            EXPECT_EQ(contents(kept[0]), kept_bytes);
        }
        // One more than before: the old entry under its ".kept-" name, with the new file in its
        // former place. A leftover temporary file would add another.
        EXPECT_EQ(names().size(), before.size() + 1);
    }
}

// Out of descriptors, a file that is there cannot be read, and one that is
// not is simply missing: one notice, nothing moved.
TEST_F(Folder, WithoutFreeDescriptorsOnlyFilesThatExistGetANotice) {
    put(folder_ / shader_file(LevelName::Tower), wrap(FileKind::Shader, "tower text"));
    // A new descriptor takes the lowest free number: with the limit there,
    // no file can be opened.
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // Descriptor numbers have to be below the soft limit. With 0 to 2 in use, dup gives 3, the
    // limit becomes 3, and the next open fails with EMFILE. Only the soft limit is lowered, so it
    // can be raised again.
    none.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const Loaded loaded = load(folder_);
    // Restored before anything else is checked, because names() and the second load need
    // descriptors, as do the tests that follow in this process.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(loaded.notices,
              std::vector<std::string>{
                  "The saved Tower shader cannot be read (Too many open files): left as it is."});
    EXPECT_EQ(names(), std::vector<std::string>{"tower.shader"});
    // The same file loads once descriptors are free again, so the failed load did it no harm.
    EXPECT_EQ(load(folder_).levels[static_cast<std::size_t>(LevelName::Tower)].text, "tower text");
}

TEST_F(Folder, SettingAsideTwiceInOneSecondKeepsBoth) {
    const fs::path path = folder_ / "ramp.shader";
    put(path, "first");
    const auto first = set_aside(path);
    put(path, "second");
    // The same path is set aside again right after the first time, so a name made from the time in
    // seconds alone would collide and the second file would replace the first.
    const auto second = set_aside(path);
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(contents(first.value()), "first");
    EXPECT_EQ(contents(second.value()), "second");
}

TEST(AlarmTest, CancelEndsAWaitEarlyAndEveryLaterOne) {
    Alarm alarm;
    // wait returns true when the time ran out and false when the alarm was cancelled.
    EXPECT_TRUE(alarm.wait(std::chrono::milliseconds(1)));
    // Cancelled from another thread while this one waits: a cancel that
    // forgot to wake the waiter lets the wait run out its ten seconds.
    std::thread canceller([&alarm] {
        // Gives the main thread time to be inside wait. Should the cancel come first after all,
        // the wait still returns false, as the alarm remembers it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        alarm.cancel();
    });
    const bool woke_by_time = alarm.wait(std::chrono::seconds(10));
    // The thread uses alarm by reference and a joinable std::thread ends the program when
    // destroyed, so it is joined before the checks.
    canceller.join();
    EXPECT_FALSE(woke_by_time);
    EXPECT_TRUE(alarm.cancelled());
    // Cancelling is permanent: this wait returns at once, where an alarm that forgot the cancel
    // would hold the test for an hour.
    EXPECT_FALSE(alarm.wait(std::chrono::hours(1)));
}

}  // namespace
}  // namespace glintvale::save
