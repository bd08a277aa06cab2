/*
 * Checks how a settings file and two environment variables become a user id and password, and how
 * these compare with what a caller sends. The fixture gives each test process its own file path
 * and clears the variables before and after each test, so that no setting leaks into the next one.
 * The tests write the file with a chosen text and mode, load it, and look at the credentials or at
 * the error text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "eci/settings.h"

namespace {

namespace fs = std::filesystem;

class CredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    // Only the path is set here: a test that writes nothing loads from a file that does not exist.
    file_ = fs::temp_directory_path() / ("reclens-eci-settings-" + std::to_string(::getpid()));
  }
  void TearDown() override {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    fs::remove(file_);
  }
  void writeFile(const std::string& text, mode_t mode) {
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the mode changes. The mode is set explicitly because the one given at creation
    // depends on the umask.
    std::ofstream(file_) << text;
    ::chmod(file_.c_str(), mode);
  }
  fs::path file_;
};

TEST_F(CredentialsTest, ShippedValueServesBothUnlessSet) {
  std::string error;
  auto c = eci::loadCredentials(file_, error);  // no such file
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, eci::kShippedCredential);
  EXPECT_EQ(c->password, eci::kShippedCredential);

  writeFile("userid=TESTER\n", 0600);
  c = eci::loadCredentials(file_, error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, "TESTER");
  EXPECT_EQ(c->password, "TESTER");  // one value serves for both

  // The file names a password too, so FROMENV shows that the variable beats a written line and
  // does not merely fill a gap.
  writeFile("userid=TESTER\r\npassword=S3CRET\r\n", 0600);
  ::setenv("RECLENS_ECI_PASSWORD", "FROMENV", 1);
  c = eci::loadCredentials(file_, error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, "TESTER");
  EXPECT_EQ(c->password, "FROMENV");  // the environment wins
}

TEST_F(CredentialsTest, FileOthersCanReadIsRefusedWithoutShowingIt) {
  // The text is well formed, which leaves the mode as the only ground for refusal: 0644 lets group
  // and others read.
  writeFile("userid=TESTER\npassword=S3CRET\n", 0644);
  std::string error;
  EXPECT_FALSE(eci::loadCredentials(file_, error));
  EXPECT_NE(error.find(file_.string()), std::string::npos);
  EXPECT_EQ(error.find("S3CRET"), std::string::npos);
}

TEST_F(CredentialsTest, EveryLineIsTakenAsWrittenOrRefusedByItsNumber) {
  struct Case {
    std::string text;
    int refusedLine;  // 0: accepted, as userId and password
    std::string userId = {}, password = {};
  };
  // SECRET123 has nine characters, one more than the eight that credentials are compared as.
  const Case cases[] = {
      {"userid = SECRET1\n", 1},
      {"  userid=SECRET1\n", 1},
      {"userid=SECRET1\nUSERID=SECRET2\n", 2},
      {"userid=SECRET1\nlogin=SECRET2\n", 2},
      {"userid=SECRET1\nSECRET2\n", 2},
      {"userid= SECRET1\n", 1},
      {"userid=SECRET1 \n", 1},
      {"userid=SECRET1\nuserid=SECRET2\n", 2},
      {"password=\n", 1},
      {"userid=SECRET123\n", 1},
      {"userid=TESTER\r\npassword=S3CRET\r\n", 0, "TESTER", "S3CRET"},
      {"\nuserid=TESTER\n  \n\npassword=S3CRET\n\n", 0, "TESTER", "S3CRET"},
      {"password=S3CRET", 0, "RECLENS", "S3CRET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(c.text, 0600);
    std::string error;
    const auto credentials = eci::loadCredentials(file_, error);
    if (c.refusedLine == 0) {
      ASSERT_TRUE(credentials) << error;
      EXPECT_EQ(credentials->userId, c.userId);
      EXPECT_EQ(credentials->password, c.password);
    } else {
      EXPECT_FALSE(credentials);
      EXPECT_NE(error.find(file_.string() + " line " + std::to_string(c.refusedLine)), std::string::npos) << error;
      EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
    }
  }
}

TEST_F(CredentialsTest, ASettingsPathThatIsNotARegularFileIsRefused) {
  const fs::path gone = file_.string() + ".gone";
  const std::function<void()> makes[] = {
      [&] { fs::create_directory(file_); },                 // a directory
      [&] { fs::create_symlink(gone, file_); },             // a link to nothing
      [&] { std::ofstream(gone) << "userid=TESTER\n"; },   // below a file: file_ is gone/...
  };
  for (const auto& make : makes) {
    make();
    // Only the third maker creates gone, as a regular file; for the other two the path is file_
    // itself.
    const fs::path path = fs::exists(gone) ? gone / "eci.settings" : file_;
    std::string error;
    EXPECT_FALSE(eci::loadCredentials(path, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // Both names are cleared so that the next maker starts from nothing; a directory left at file_
    // would make create_symlink throw.
    fs::remove(file_);
    fs::remove(gone);
  }
}

TEST(Credentials, ComparedAsEightBlankPaddedCharacters) {
  const eci::Credentials c{"TESTER", "S3CRET"};
  EXPECT_TRUE(c.accepts("TESTER  ", "S3CRET  "));
  EXPECT_FALSE(c.accepts("TESTER  ", "S3CRET2 "));
  EXPECT_FALSE(c.accepts("tester  ", "S3CRET  "));
  EXPECT_FALSE(c.accepts("TESTER  ", "        "));
}

}  // namespace
