// Input movies: the text file read leniently and written whole.
#include <gtest/gtest.h>

#include "port/movie.h"
#include "tests/file/file_test_support.h"

namespace port {
namespace {

using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

TEST(Movie, SavedAndReadBack) {
  TempFolder folder("movie_round");
  Movie movie;
  movie.entries[0] = {0, 0};
  movie.entries[1234567890123ull] = {0x0811, 0xFFFF};
  movie.entries[60] = {0x0400, 0x0001};
  const std::string path = (folder.path / "run.movie").string();
  ASSERT_TRUE(movie.Save(path));
  EXPECT_EQ(ReadWhole(path),
            "# kbx2recomp input movie: frame player1 player2 (pressed bits, hex)\n"
            "0 0000 0000\n"
            "60 0400 0001\n"
            "1234567890123 0811 ffff\n");
  Movie back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.entries, movie.entries);
}

TEST(Movie, LenientReading) {
  TempFolder folder("movie_lenient");
  const std::string path = (folder.path / "odd.movie").string();
  // Windows line ends, blank lines and comments, a line that is not an
  // entry, a later line for the same frame, five hex digits, upper case,
  // and a line of more than 255 characters (read on as further lines)
  WriteWhole(path,
             "# a comment\r\n"
             "\r\n"
             "10 0001 0002\r\n"
             "not an entry\n"
             "20 1 \n"
             "10 0003 0004\n"
             "30 1ffff ABCD\n" +
                 std::string(250, ' ') + "xxxxx40 0005 0006\n");
  Movie movie;
  ASSERT_TRUE(movie.Load(path));
  const std::map<uint64_t, std::pair<uint16_t, uint16_t>> expected = {
      {10, {3, 4}}, {30, {0xFFFF, 0xABCD}}, {40, {5, 6}}};
  EXPECT_EQ(movie.entries, expected);
}

TEST(Movie, FilesThatCannotBeUsed) {
  TempFolder folder("movie_missing");
  Movie movie;
  EXPECT_FALSE(movie.Load((folder.path / "none.movie").string()));
  Movie empty;
  const std::string header_only = (folder.path / "empty.movie").string();
  WriteWhole(header_only, "");
  EXPECT_TRUE(empty.Load(header_only));
  EXPECT_TRUE(empty.entries.empty());
  // a failed save leaves the older file as it was
  movie.entries[0] = {1, 2};
  EXPECT_FALSE(movie.Save((folder.path / "no" / "such.movie").string()));
  const std::string kept = (folder.path / "kept.movie").string();
  WriteWhole(kept, "old");
  {
    kbx2test::FileSizeLimit limit(1);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(movie.Save(kept));
  }
  EXPECT_EQ(ReadWhole(kept), "old");
}

}  // namespace
}  // namespace port
