// The update commands on real files in a private temporary folder, with
// fake `xdg-open` and `cmd` on PATH and keys made by the real gpg.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "download_slot.hpp"
#include "platform/process/process.hpp"
#include "test_keys.hpp"
#include "update/update_commands.hpp"
#include "update/update_folder.hpp"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using platform::openpgp::testing::TestSigner;

void write_file(const fs::path& path, const std::string& bytes, bool append = false) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fake program that appends one line to $PELKO_TEST_LOG: its name, each
// argument in brackets, and where its standard streams lead.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
    "{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '[%s]' \"$a\"; done;\n"
    "  printf ' in=%s out=%s err=%s\\n' \"$in\" \"$out\" \"$err\"; } >> \"$PELKO_TEST_LOG\"\n";

class UpdateFiles : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    signer = std::make_unique<TestSigner>(*TestSigner::create("installer-signer"));
    stranger = std::make_unique<TestSigner>(*TestSigner::create("stranger"));
  }
  static void TearDownTestSuite() {
    signer.reset();
    stranger.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(signer && stranger);
    root = fs::temp_directory_path() / ("pelko-update-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "bin");
    for (const char* name : {"xdg-open", "cmd"}) {
      write_file(root / "bin" / name, kRecorder);
      fs::permissions(root / "bin" / name, fs::perms::owner_all);
    }
    log = root / "started.log";
    trusted = InstallerSigner{signer->public_key(), signer->fingerprint()};
    save("TMPDIR");
    save("PATH");
    save("PELKO_TEST_LOG");
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("PATH", ((root / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("PELKO_TEST_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    fs::remove_all(root);
  }

  fs::path folder() const { return root / "tmp" / "pelko-update"; }

  // The copies that were checked and started: "<folder>/.started-*/<name>".
  std::vector<fs::path> started_copies() const {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder()))
      if (entry.path().filename().string().rfind(".started-", 0) == 0)
        for (const auto& file : fs::directory_iterator(entry.path())) copies.push_back(file.path());
    return copies;
  }

  // The started file of a start log line "xdg-open[PATH] ...".
  static std::string started_path(const std::string& line) {
    const auto open = line.find('[');
    return line.substr(open + 1, line.find(']') - open - 1);
  }

  // Writes `bytes` and a detached signature of them (binary or armored) by
  // `by` to `staging`; the signature's bytes.
  std::string signature_of(const std::string& bytes, const TestSigner& by, bool armor = false) {
    const fs::path staging = root / "staging";
    fs::create_directories(staging);
    write_file(staging / "signed", bytes);
    fs::remove(staging / "signed.sig");
    EXPECT_TRUE(by.sign((staging / "signed").string(), (staging / "signed.sig").string(), armor));
    return read_file(staging / "signed.sig");
  }

  // Begins `name` and uploads `bytes` in one chunk; the installer's path.
  std::string upload(DownloadSlot& slot, const std::string& name, const std::string& bytes,
                     std::optional<std::uint64_t> total = std::nullopt) {
    auto path = pelko_update_begin(slot, name, total);
    EXPECT_TRUE(path.ok()) << path.error();
    if (!path) return {};
    if (!bytes.empty()) {
      auto sent = append_update_chunk(slot, base64(bytes));
      EXPECT_TRUE(sent.ok()) << sent.error();
    }
    return *path;
  }

  // The page's way: the detached signature under "<name>.sig", then the
  // installer itself.
  std::string upload_signed(DownloadSlot& slot, const std::string& name, const std::string& bytes,
                            const TestSigner& by) {
    const fs::path staging = root / "staging";
    fs::create_directories(staging);
    write_file(staging / name, bytes);
    EXPECT_TRUE(by.sign((staging / name).string(), (staging / name).string() + ".sig"));
    upload(slot, name + ".sig", read_file((staging / name).string() + ".sig"));
    return upload(slot, name, bytes);
  }

  // Lines of the start log, once `count` programs have written theirs.
  std::vector<std::string> wait_started(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < end) {
      lines.clear();
      std::istringstream in(read_file(log));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return lines;
  }

  static std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
      const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                         (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                         static_cast<unsigned char>(bytes[i + 2]);
      for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
    }
    if (i + 1 == bytes.size()) {
      const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
      out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
      const unsigned v =
          (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
      out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
  }

  static inline std::unique_ptr<TestSigner> signer, stranger;
  fs::path root, log;
  InstallerSigner trusted;

  void save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(UpdateFiles, BeginCreatesAnEmptyOwnerOnlyFileDirectlyInTheFolder) {
  const struct {
    const char* filename;
    const char* name;
  } cases[] = {
      {"C:\\Users\\me\\Downloads\\Quorel Setup.EXE", "QuorelSetup.EXE"},
      {"../../..\\..\\/quorel.deb", "quorel.deb"},
      {"Quorel.AppImage.", "Quorel.AppImage"},
      {"Quorel.AppImage.sig", "Quorel.AppImage.sig"},
  };
  for (const auto& c : cases) {
    DownloadSlot slot;
    const auto path = pelko_update_begin(slot, c.filename, 1234);
    ASSERT_TRUE(path.ok()) << c.filename << ": " << path.error();
    EXPECT_EQ(*path, (folder() / c.name).string());
    EXPECT_EQ(fs::file_size(*path), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(path->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << c.filename;
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(slot.current);
    EXPECT_EQ(slot.current->path, *path);
    EXPECT_EQ(slot.current->total, 1234u);
    EXPECT_EQ(slot.current->received, 0u);
  }
}

TEST_F(UpdateFiles, BeginRefusalsLeaveTheCurrentDownload) {
  DownloadSlot slot;
  const std::string path = upload(slot, "quorel.deb", "abc", 3);
  const struct {
    const char* filename;
    const char* error;
  } cases[] = {
      {"....", "bad installer name"},
      {"a/b\\", "bad installer name"},
      {"quorel.zip", "unsupported installer kind"},
      {"quorel.sig", "unsupported installer kind"},
      {"quorel.deb.tar", "unsupported installer kind"},
  };
  for (const auto& c : cases) {
    const auto got = pelko_update_begin(slot, c.filename, std::nullopt);
    ASSERT_FALSE(got.ok()) << c.filename;
    EXPECT_EQ(got.error(), c.error);
    ASSERT_TRUE(slot.current);
    EXPECT_EQ(slot.current->path, path);
    EXPECT_EQ(slot.current->received, 3u);
  }
  EXPECT_EQ(fs::directory_iterator(folder())->path().filename(), "quorel.deb");
}

TEST_F(UpdateFiles, BeginAgainTruncatesAndRestarts) {
  DownloadSlot slot;
  const std::string first = upload(slot, "quorel.deb", "some bytes", 10);
  const std::string other = upload(slot, "other.deb", "xyz");
  const auto again = pelko_update_begin(slot, "quorel.deb", std::nullopt);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, first);
  EXPECT_EQ(fs::file_size(first), 0u);
  EXPECT_EQ(read_file(other), "xyz");  // a forgotten download stays on disk
  EXPECT_EQ(slot.current->received, 0u);
  EXPECT_EQ(slot.current->total, 0u);
}

TEST_F(UpdateFiles, TheFolderMustBeThisUsersOwn) {
  const fs::path elsewhere = root / "elsewhere";
  const struct Case {
    const char* name;
    std::function<void()> prepare;
    std::optional<std::string> error_start;  // none: accepted
  } cases[] = {
      {"a symbolic link",
       [&] {
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, folder());
       },
       "the update folder is a symbolic link"},
      {"a file", [&] { write_file(folder(), "x"); }, "Not a directory"},
      {"a folder open to everybody",
       [&] {
         fs::create_directories(folder());
         fs::permissions(folder(), fs::perms::all);
       },
       std::nullopt},
      {"a folder of another user",
       [&] {
         fs::create_directories(folder());
         if (::chown(folder().c_str(), 65534, 65534) != 0) fs::remove(folder());
       },
       ::geteuid() == 0 ? std::optional<std::string>("the update folder belongs to another user")
                        : std::nullopt},
      {"a missing temporary folder", [&] { fs::remove_all(root / "tmp"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "tmp");
    fs::remove_all(elsewhere);
    fs::create_directories(root / "tmp");
    c.prepare();
    DownloadSlot slot;
    const auto got = pelko_update_begin(slot, "quorel.deb", std::nullopt);
    if (c.error_start) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().rfind(*c.error_start, 0), 0u) << got.error();
      EXPECT_FALSE(slot.current);
      EXPECT_FALSE(fs::exists(elsewhere / "quorel.deb"));
    } else {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
}

TEST_F(UpdateFiles, ChunksAppendAndCount) {
  DownloadSlot slot;
  const auto path = pelko_update_begin(slot, "quorel.deb", 4);
  ASSERT_TRUE(path.ok());
  const struct {
    const char* data;
    std::optional<std::string> error;
    std::uint64_t received;
    std::int32_t percent;
    const char* content;
  } steps[] = {
      {"TWFu", std::nullopt, 3, 75, "Man"},  {"TWFu-", "bad base64", 3, 0, "Man"},
      {"", std::nullopt, 3, 75, "Man"},      {"QQ==\nTWFu", std::nullopt, 4, 100, "ManA"},
      {"TQ", std::nullopt, 5, 100, "ManAM"},
  };
  for (const auto& s : steps) {
    const auto got = append_update_chunk(slot, s.data);
    if (s.error) {
      ASSERT_FALSE(got.ok()) << s.data;
      EXPECT_EQ(got.error(), *s.error);
    } else {
      ASSERT_TRUE(got.ok()) << s.data << ": " << got.error();
      EXPECT_EQ(got->received, s.received);
      EXPECT_EQ(got->total, 4u);
      EXPECT_EQ(got->percent, s.percent);
    }
    EXPECT_EQ(slot.current->received, s.received);
    EXPECT_EQ(read_file(*path), s.content);
  }
}

TEST_F(UpdateFiles, ChunkFailures) {
  DownloadSlot empty;
  auto got = append_update_chunk(empty, "TWFu");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "no download in progress");

  DownloadSlot slot;
  const std::string path = upload(slot, "quorel.deb", "abc");
  fs::remove(path);
  got = append_update_chunk(slot, "TWFu");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "No such file or directory");
  EXPECT_FALSE(fs::exists(path));  // never created by a chunk
  EXPECT_EQ(slot.current->received, 3u);
}

TEST_F(UpdateFiles, InstallStartsOnlyCompleteVerifiedInstallers) {
  const struct Case {
    const char* name;
    std::function<void(UpdateFiles&, DownloadSlot&)> prepare;
    std::function<InstallerSigner(UpdateFiles&)> signer;
    std::optional<std::string> error_start;  // none: started
  } cases[] = {
      {"no download", [](UpdateFiles&, DownloadSlot&) {}, [](UpdateFiles& t) { return t.trusted; },
       "no download in progress"},
      {"empty file", [](UpdateFiles& t, DownloadSlot& s) { t.upload(s, "q.deb", ""); },
       [](UpdateFiles& t) { return t.trusted; }, "incomplete download"},
      {"file grew behind the count",
       [](UpdateFiles& t, DownloadSlot& s) {
         write_file(t.upload_signed(s, "q.deb", "abc", *signer), "d", true);
       },
       [](UpdateFiles& t) { return t.trusted; }, "incomplete download"},
      {"file removed",
       [](UpdateFiles& t, DownloadSlot& s) { fs::remove(t.upload_signed(s, "q.deb", "abc", *signer)); },
       [](UpdateFiles& t) { return t.trusted; }, "incomplete download"},
      {"more than announced", [](UpdateFiles& t, DownloadSlot& s) { t.upload(s, "q.deb", "abcd", 3); },
       [](UpdateFiles& t) { return t.trusted; }, "size mismatch"},
      {"less than announced", [](UpdateFiles& t, DownloadSlot& s) { t.upload(s, "q.deb", "ab", 3); },
       [](UpdateFiles& t) { return t.trusted; }, "size mismatch"},
      {"no signature uploaded", [](UpdateFiles& t, DownloadSlot& s) { t.upload(s, "q.deb", "abc"); },
       [](UpdateFiles& t) { return t.trusted; }, "installer signature check failed: "},
      {"signed by another key",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *stranger); },
       [](UpdateFiles& t) { return t.trusted; }, "installer signature check failed: "},
      {"the other key with the expected fingerprint",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *stranger); },
       [](UpdateFiles&) {
         return InstallerSigner{stranger->public_key(), signer->fingerprint()};
       },
       "installer signature check failed: "},
      {"signature of an older installer",
       [](UpdateFiles& t, DownloadSlot& s) {
         t.upload_signed(s, "q.deb", "abc", *signer);
         t.upload(s, "q.deb", "abd");
       },
       [](UpdateFiles& t) { return t.trusted; }, "installer signature check failed: "},
      {"no signer in the build",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *signer); },
       [](UpdateFiles&) { return InstallerSigner{}; },
       "installer signature check failed: no installer signer is set"},
      {"signer key bytes that are no key",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *signer); },
       [](UpdateFiles&) {
         return InstallerSigner{"-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nAAAA\n", signer->fingerprint()};
       },
       "installer signature check failed: the signer key cannot be read"},
      {"the signature itself as current download",
       [](UpdateFiles& t, DownloadSlot& s) {
         t.upload_signed(s, "q.deb", "abc", *signer);
         t.upload(s, "q.deb.sig", "abc");
       },
       [](UpdateFiles& t) { return t.trusted; }, "installer signature check failed: "},
      {"no xdg-open",
       [](UpdateFiles& t, DownloadSlot& s) {
         t.upload_signed(s, "q.deb", "abc", *signer);
         fs::remove(t.root / "bin" / "xdg-open");
       },
       [](UpdateFiles& t) { return t.trusted; }, "Failed to start installer: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::remove(log);
    DownloadSlot slot;
    c.prepare(*this, slot);
    const std::optional<Download> before = slot.current;
    const auto got = start_verified_installer(slot, c.signer(*this));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().rfind(*c.error_start, 0), 0u) << got.error();
    EXPECT_EQ(slot.current.has_value(), before.has_value());
    // Nothing was started: a marker run to its end afterwards finds the log
    // holding its own line only.
    write_file(root / "marker", kRecorder);
    fs::permissions(root / "marker", fs::perms::owner_all);
    ASSERT_TRUE(platform::process::run_and_capture((root / "marker").string(), {"after"}));
    const auto lines = wait_started(1);
    ASSERT_EQ(lines.size(), 1u) << lines.back();
    EXPECT_EQ(lines[0].rfind("marker[after] ", 0), 0u) << lines[0];
  }
}

TEST_F(UpdateFiles, InstallStartsEachKindItsWay) {
  const std::string script =
      "#!/bin/sh\nout=$(readlink /proc/$$/fd/1)\nprintf 'appimage%s out=%s\\n' \"$*\" \"$out\" >> "
      "\"$PELKO_TEST_LOG\"\n";
  const std::string stdin_target = fs::read_symlink("/proc/self/fd/0").string();
  const struct {
    const char* name;
    std::string bytes;
    std::string started;  // the start log's line, with {path} for the started copy's path
  } cases[] = {
      {"quorel_1.2_amd64.deb", "deb bytes",
       "xdg-open[{path}] in=" + stdin_target + " out=/dev/null err=/dev/null"},
      {"Quorel Setup.EXE", "exe bytes",
       "cmd[/C][start][][{path}][/S][/UPDATE][/R] in=" + stdin_target + " out=/dev/null err=/dev/null"},
      {"quorel.msi", "msi bytes",
       "cmd[/C][start][][{path}][/S][/UPDATE][/R] in=" + stdin_target + " out=/dev/null err=/dev/null"},
      {"Quorel.AppImage", script, "appimage out=/dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(log);
    fs::remove_all(folder());
    DownloadSlot slot;
    const std::string path = upload_signed(slot, c.name, c.bytes, *signer);
    const auto got = start_verified_installer(slot, trusted);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, path);
    const auto copies = started_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename(), path.substr(path.find_last_of('/') + 1));
    EXPECT_EQ(read_file(copies[0]), c.bytes);
    std::string expected = c.started;
    if (const auto at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, copies[0]);
    EXPECT_EQ(wait_started(1), std::vector<std::string>{expected});
    ASSERT_TRUE(slot.current);  // the download stays current
    EXPECT_EQ(slot.current->path, path);
  }
}

TEST_F(UpdateFiles, InstallingTwiceStartsTwice) {
  DownloadSlot slot;
  const std::string path = upload_signed(slot, "quorel.deb", "bytes", *signer);
  ASSERT_TRUE(start_verified_installer(slot, trusted).ok());
  ASSERT_TRUE(start_verified_installer(slot, trusted).ok());
  const auto lines = wait_started(2);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.rfind("xdg-open[", 0), 0u) << line;
    EXPECT_EQ(read_file(started_path(line)), "bytes") << line;
  }
  EXPECT_EQ(started_copies().size(), 2u);
  EXPECT_EQ(read_file(path), "bytes");
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

TEST_F(UpdateFiles, AfterAStartTheDownloadIsClosedAndTheStartedFileStaysTheSignedOne) {
  DownloadSlot slot;
  const std::string path = upload_signed(slot, "quorel.deb", "signed bytes", *signer);
  ASSERT_TRUE(start_verified_installer(slot, trusted).ok());
  const std::string closed = "the download is closed: an installer has been started";
  for (const char* name : {"quorel.deb", "other.deb", "quorel.deb.sig"}) {
    const auto begun = pelko_update_begin(slot, name, std::nullopt);
    ASSERT_FALSE(begun.ok()) << name;
    EXPECT_EQ(begun.error(), closed);
  }
  const auto chunk = append_update_chunk(slot, base64("UNSIGNED EVIL PAYLOAD"));
  ASSERT_FALSE(chunk.ok());
  EXPECT_EQ(chunk.error(), closed);
  EXPECT_EQ(read_file(path), "signed bytes");
  EXPECT_FALSE(fs::exists(folder() / "other.deb"));
  // The file the handler got is a copy of its own that no page command
  // names, and nobody may write it.
  const auto lines = wait_started(1);
  ASSERT_EQ(lines.size(), 1u);
  const std::string started = started_path(lines[0]);
  EXPECT_NE(started, path);
  EXPECT_EQ(read_file(started), "signed bytes");
  EXPECT_EQ(fs::status(started).permissions() & fs::perms::all, fs::perms::owner_read);
  // A second install starts the same signed bytes again.
  ASSERT_TRUE(start_verified_installer(slot, trusted).ok());
  const auto again = wait_started(2);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(read_file(started_path(again[1])), "signed bytes");
}

TEST_F(UpdateFiles, ASharedTemporaryFolderThatOthersWriteIsNotUsed) {
  // /tmp's way: everybody may create entries in it, so another user may take
  // any fixed name in it first. The update then goes to this user's cache.
  const fs::path shared = root / "shared";
  const fs::path home = root / "home";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  fs::create_directories(home);
  ::setenv("TMPDIR", shared.c_str(), 1);
  save("HOME");
  save("XDG_CACHE_HOME");
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CACHE_HOME");
  const struct Case {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"nothing there yet", [] {}},
      {"another user made the folder first",
       [&] {
         if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
         const auto made = platform::process::run_and_capture(
             "setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "mkdir", "-m", "0700",
                         (shared / "pelko-update").string()});
         ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->standard_error : "setpriv");
         struct stat info {};
         ASSERT_EQ(::stat((shared / "pelko-update").c_str(), &info), 0);
         ASSERT_EQ(info.st_uid, 65534u);
       }},
      {"another user planted a link",
       [&] { fs::create_directory_symlink(root / "elsewhere", shared / "pelko-update"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shared / "pelko-update");
    fs::remove_all(home);
    fs::create_directories(home);
    c.prepare();
    if (HasFatalFailure() || IsSkipped()) return;
    DownloadSlot slot;
    const auto got = pelko_update_begin(slot, "quorel.deb", std::nullopt);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, (home / ".cache" / "pelko-update" / "quorel.deb").string());
    EXPECT_EQ(fs::status(home / ".cache" / "pelko-update").permissions() & fs::perms::all,
              fs::perms::owner_all);
  }
}

// Runs `step` and tells whether it came back within a few seconds. If it
// hangs in opening the FIFO `fifo`, the FIFO's other end is opened so that
// the test can end.
bool returns_without_blocking(const fs::path& fifo, const std::function<void()>& step) {
  auto done = std::async(std::launch::async, step);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  const int unblock = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  if (unblock >= 0) ::close(unblock);
  done.wait();
  return false;
}

TEST_F(UpdateFiles, FilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
  const auto error_of = [](const auto& result) { return result ? std::string() : result.error(); };
  const struct Case {
    const char* name;
    const char* planted;  // replaced by a FIFO or a link after `prepare`
    std::function<void(UpdateFiles&, DownloadSlot&)> prepare;
    std::function<std::string(UpdateFiles&, DownloadSlot&)> step;  // the error, empty on success
  } cases[] = {
      {"begin", "q.deb", [](UpdateFiles&, DownloadSlot&) {},
       [&](UpdateFiles&, DownloadSlot& s) { return error_of(pelko_update_begin(s, "q.deb", std::nullopt)); }},
      {"chunk", "q.deb", [](UpdateFiles& t, DownloadSlot& s) { t.upload(s, "q.deb", ""); },
       [&](UpdateFiles&, DownloadSlot& s) { return error_of(append_update_chunk(s, "TWFu")); }},
      {"install, as signature", "q.deb.sig",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *signer); },
       [&](UpdateFiles& t, DownloadSlot& s) { return error_of(start_verified_installer(s, t.trusted)); }},
      {"install, as installer", "q.deb",
       [](UpdateFiles& t, DownloadSlot& s) { t.upload_signed(s, "q.deb", "abc", *signer); },
       [&](UpdateFiles& t, DownloadSlot& s) { return error_of(start_verified_installer(s, t.trusted)); }},
  };
  for (const bool fifo : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fifo ? " with a FIFO" : " with a link"));
      fs::remove_all(folder());
      fs::remove_all(root / "elsewhere");
      DownloadSlot slot;
      c.prepare(*this, slot);
      fs::create_directories(folder());
      const fs::path planted = folder() / c.planted;
      // A link leads to the very file that was there, so only the link
      // itself can be the reason for a refusal.
      const fs::path target = root / "elsewhere" / c.planted;
      fs::create_directories(target.parent_path());
      write_file(target, fs::exists(planted) ? read_file(planted) : "");
      const std::string before = read_file(target);
      fs::remove(planted);
      if (fifo) {
        ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
      } else {
        fs::create_symlink(target, planted);
      }
      std::string error;
      EXPECT_TRUE(returns_without_blocking(planted, [&] { error = c.step(*this, slot); })) << "blocked";
      EXPECT_FALSE(error.empty()) << "accepted";
      EXPECT_EQ(read_file(target), before);
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(log)) << "something was started";
}

TEST_F(UpdateFiles, InstallerAndSignatureMayComeInEitherOrderAndLetterCase) {
  const std::string longest = std::string(124, 'q') + ".deb";  // the longest installer name
  const struct Case {
    const char* name;
    std::string installer;
    std::string signature;
    bool signature_first;
    bool started;
  } cases[] = {
      {"signature first", "q.deb", "q.deb.sig", true, true},
      {"signature last", "q.deb", "q.deb.sig", false, true},
      {"the longest installer name", longest, longest + ".sig", false, true},
      {"upper-case signature ending", "q.deb", "q.deb.SIG", true, true},
      {"signature name in other letter case", "Quorel.deb", "quorel.DEB.sig", false, true},
      {"the signature of another installer", "q.deb", "r.deb.sig", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::remove(log);
    DownloadSlot slot;
    const std::string signature = signature_of("abc", *signer);
    if (c.signature_first) upload(slot, c.signature, signature);
    upload(slot, c.installer, "abc");
    if (!c.signature_first) upload(slot, c.signature, signature);
    const auto got = start_verified_installer(slot, trusted);
    EXPECT_EQ(got.ok(), c.started) << (got ? *got : got.error());
    if (c.started) {
      EXPECT_EQ(*got, (folder() / c.installer).string());
      const auto lines = wait_started(1);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(read_file(started_path(lines[0])), "abc");
    }
  }
}

TEST_F(UpdateFiles, AChunkAboveTheBoundIsRefusedWhole) {
  DownloadSlot slot;
  const std::string path = upload(slot, "quorel.deb", "");
  const std::string at_bound(kMaxUpdateChunkText, 'A');
  const auto refused = append_update_chunk(slot, at_bound + "A");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "chunk too large: at most " + std::to_string(kMaxUpdateChunkText) +
                                 " characters of base64 text per chunk");
  EXPECT_EQ(fs::file_size(path), 0u);
  const auto accepted = append_update_chunk(slot, at_bound);
  ASSERT_TRUE(accepted.ok()) << accepted.error();
  EXPECT_EQ(accepted->received, kMaxUpdateChunkText / 4 * 3);
}

}  // namespace
}  // namespace pelko
