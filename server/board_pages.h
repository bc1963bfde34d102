// The boards as web pages: plain HTML and one style sheet, readable without a script, on a
// phone's width and by keyboard (a skip link, headings in order, tables with captions, a visible
// focus), with song titles as the game's song select shows them.
#pragma once

#include <string>
#include <vector>

#include "board_store.h"
#include "content_facts.h"

extern const char kBoardStyleSheet[];

// Every board of every content the server knows, by song and level, then the library charts'.
std::string IndexPage(const std::vector<ContentFacts>& contents,
                      const std::vector<LibraryBoard>& libraryBoards);
// One board: the best play of each player, best first.
std::string BoardPage(const ContentFacts& content, int song, int level,
                      const std::vector<BoardRow>& rows);
// One library chart's board.
std::string LibraryBoardPage(const LibraryBoard& board, const std::vector<BoardRow>& rows);
// One play: its counts, its rank (0 when it is not its player's best), its timing graph
// described in words, and its key log to download.
std::string PlayPage(const PlayDetails& play, const ContentFacts* content, int rank);
// A player's plays on the boards, newest first.
std::string PlayerPage(const std::string& name, const std::vector<PlayDetails>& plays,
                       const std::vector<ContentFacts>& contents);
std::string MessagePage(const std::string& title, const std::string& message);

std::string HtmlEscaped(const std::string& text);
// The title of a song as the game's wheel shows it, or "song N" when the content is unknown.
std::string SongTitle(const ContentFacts* content, int song);
// What the timing graph of a play shows, in words: its counts and the mean and spread of its
// presses' errors; the graph's alt text.
std::string TimingInWords(const std::string& timingCsv);
