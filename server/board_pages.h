// The boards as web pages: plain HTML and one style sheet, readable without a script, on a
// phone's width and by keyboard.
#pragma once

#include <string>
#include <vector>

#include "board_store.h"
#include "content_facts.h"

extern const char kBoardStyleSheet[];

std::string IndexPage(const std::vector<ContentFacts>& contents);
std::string BoardPage(const ContentFacts& content, int song, int level,
                      const std::vector<BoardRow>& rows);
std::string PlayPage(const PlayDetails& play, const ContentFacts* content);
std::string PlayerPage(const std::string& name, const std::vector<PlayDetails>& plays,
                       const std::vector<ContentFacts>& contents);
std::string MessagePage(const std::string& title, const std::string& message);

std::string HtmlEscaped(const std::string& text);
// The title of a song as the game's wheel shows it, or "song N" when the content is unknown.
std::string SongTitle(const ContentFacts* content, int song);
