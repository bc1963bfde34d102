/*
 * Builds the HTML pages of a score site as strings: the index, boards of the game's songs and of
 * library charts, single plays, players and plain messages. Each page function joins small
 * fragments (links, titles, dates, tables) into a body, most also make a trail of crumbs, and Page
 * wraps both in the common head and header. Page escapes the title alone; trail and body go in as
 * HTML, so plain text must be escaped before it joins them, and not a second time after. No
 * function keeps state between calls: the rows, contents and ranks shown are those the caller
 * passes, in the caller's order.
 */
#include "board_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "timing_rows.h"

namespace {

// Indexed by the level itself, so entry 0 is only a filler. These are plain text for a page's
// title, where the entity LevelHtml writes would be escaped by Page and show as letters.
const char* const kLevelNames[] = {"", "Level 1", "Level 2"};

// Folds any number but 2 to level 1, so a play with level 0 or 7 still gets the name and link of
// an existing level.
int KnownLevel(int level) { return level == 2 ? 2 : 1; }

// A level's name in a page, never broken across lines.
std::string LevelHtml(int level) { return "Level&nbsp;" + std::to_string(KnownLevel(level)); }

// Every page: a skip link to its main part, the way home, the page's own lines. No script, and
// nothing loaded but the style sheet (the icon is empty, so a browser asks for no favicon).
std::string Page(const std::string& title, const std::string& trail, const std::string& body) {
  // The title is escaped here, so callers hand it over as plain text. The main part's id is the
  // target of the skip link, and its tabindex of -1 lets that link move the focus there without
  // adding a stop for the Tab key.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscaped(title) +
         "</title>\n<link rel=\"icon\" href=\"data:,\">\n"
         "<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n"
         "<a class=\"skip\" href=\"#main\">Skip to the page's content</a>\n"
         "<header><nav aria-label=\"Where you are\"><a class=\"home\" href=\"/\">Lumaroc boards</a>" +
         trail + "</nav></header>\n<main id=\"main\" tabindex=\"-1\">\n" + body +
         "</main>\n</body>\n</html>\n";
}

// What the proof proves, said on the index, every board and every play page.
const char kProof[] =
    "<section class=\"proof\" aria-labelledby=\"proof\">\n<h2 id=\"proof\">What these scores "
    "prove</h2>\n<p>Every score here is the server's own: it replayed the player's key presses "
    "through the game's own frames and counted what the replay judged, never what the player's "
    "game claimed. That proves the presses make the score. It cannot prove that a person made "
    "the presses: a key log can be written by a program. Plays whose timing no person has "
    "(every press on its row's own frame) are marked <span class=\"exact\">exact</span>, not "
    "hidden.</p>\n</section>\n";

// Grouped thousands read more easily than the result screen's bare digits.
std::string Number(int n) {
  // The digits are taken without the sign, which goes back on at the end, so the grouping below
  // counts digits only.
  std::string digits = std::to_string(n < 0 ? -n : n), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // 1234567 gets one at i = 1 (six left) and at i = 4 (three left), giving 1,234,567. The test
    // for i > 0 keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (n < 0 ? "-" : "") + grouped;
}

// The level goes in as given; a caller holding a play's level passes it through KnownLevel first,
// as PlayBoardLink does.
std::string BoardLink(const std::string& content, int song, int level) {
  return "/board/" + content + "/" + std::to_string(song) + "/" + std::to_string(level);
}

// Keeps the characters a URL never needs to escape and writes every other byte as % and two hex
// digits: a space becomes %20, a slash %2F, so a name stays one step of the path. The result holds
// no quote, ampersand or angle bracket and can stand in an attribute without HtmlEscaped.
std::string PercentEncoded(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned: a byte of a UTF-8 character is 0x80 or more, and as a negative
  // char its shift below would index before the digits. 0xE3 gives 14 and 3, so %E3.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// The name is written twice in two encodings, one for the URL and one for the text; they can't be
// swapped.
std::string PlayerLink(const std::string& name) {
  return "<a href=\"/player/" + PercentEncoded(name) + "\">" + HtmlEscaped(name) + "</a>";
}

// A title with kana or kanji in it (U+3000 to U+9FFF, or the full-width forms) is read as
// Japanese, so that a screen reader speaks it in Japanese; any other is left to the page's English.
bool LooksJapanese(const std::string& text) {
  // The characters looked for take three bytes in UTF-8, so the search stops where fewer than
  // three are left, which also keeps text[i + 1] inside the string.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
    // U+3000 is E3 80 80 and U+9FFF is E9 BF BF, so the lead byte alone settles that range. The
    // lead EF covers more than the full-width forms and needs its second byte too. Continuation
    // bytes lie in 80 to BF and can't pass for a lead, so stepping a byte at a time is enough.
    if ((lead >= 0xE3 && lead <= 0xE9) || (lead == 0xEF && next >= 0xBC && next <= 0xBF)) return true;
  }
  return false;
}

std::string GradeHtml(int grade) {
  // Only the class is held to 0 to 9, the colours the style sheet has; the number itself is
  // printed as it came. A grade of 12 would show 12 in the ring of g9.
  const int shown = grade < 0 ? 0 : grade > 9 ? 9 : grade;
  return "<span class=\"grade g" + std::to_string(shown) + "\">" + std::to_string(grade) + "</span>";
}

// Takes plain text and returns HTML, escaped on both branches. The language is judged on the raw
// text, before escaping.
std::string MarkedHtml(const std::string& text) {
  return LooksJapanese(text) ? "<span lang=\"ja\">" + HtmlEscaped(text) + "</span>" : HtmlEscaped(text);
}

// A null content is allowed: SongTitle then gives the song's number in place of a title.
std::string TitleHtml(const ContentFacts* content, int song) { return MarkedHtml(SongTitle(content, song)); }

// A library chart's board: its key is the chart file's hash, position, SyncOffset and music frames.
std::string LibraryBoardLink(const std::string& key) { return "/library/" + key; }

// The chart's place in its file, from the board's key.
std::string ChartOfKey(const std::string& key) {
  // The part between the first two slashes: "HASH/2/0/900" gives "2". A key with fewer than two
  // slashes gives an empty string.
  const size_t first = key.find('/');
  // With no first slash the npos is passed on, since npos + 1 wraps to 0 and would start the
  // search over from the beginning.
  const size_t second = first == std::string::npos ? first : key.find('/', first + 1);
  return second == std::string::npos ? "" : key.substr(first + 1, second - first - 1);
}

// A library song as the song select shows it: its title, then its artist.
std::string LibraryTitleHtml(const std::string& title, const std::string& artist) {
  // Without an artist the whole span is left out, not just its text.
  return MarkedHtml(title) + (artist.empty() ? "" : " <span class=\"level\">" + MarkedHtml(artist) + "</span>");
}

// A play's song and level (or chart) as a link to its board.
std::string PlayBoardLink(const PlayDetails& p, const ContentFacts* content) {
  // A negative song marks a play of a library chart. Its content is then the board's key, its
  // level the chart's place in the file, and its title and artist come from the play itself, so
  // the content argument is not used.
  if (p.song < 0)
    return "<a href=\"" + LibraryBoardLink(p.content) + "\">" + LibraryTitleHtml(p.title, p.artist) +
           ", chart&nbsp;" + std::to_string(p.level) + "</a>";
  return "<a href=\"" + BoardLink(p.content, p.song, KnownLevel(p.level)) + "\">" +
         TitleHtml(content, p.song) + ", " + LevelHtml(p.level) + "</a>";
}

// "YYYY-MM-DD HH:MM" (UTC) as a time element a program can read too.
std::string DateHtml(const std::string& date) {
  std::string machine = date;
  // Only the exact shape "YYYY-MM-DD HH:MM" is turned into the machine form "YYYY-MM-DDTHH:MMZ"; a
  // date of another shape goes into the attribute unchanged.
  if (machine.size() == 16 && machine[10] == ' ') machine = machine.substr(0, 10) + "T" + machine.substr(11) + "Z";
  const size_t space = date.find(' ');
  // Day and time get a span each, which the style sheet keeps unbroken, so a narrow cell can break
  // the line only between the two.
  const std::string shown = space == std::string::npos
                                ? HtmlEscaped(date)
                                : "<span>" + HtmlEscaped(date.substr(0, space)) + "</span> <span>" +
                                      HtmlEscaped(date.substr(space + 1)) + "</span>";
  return "<time datetime=\"" + HtmlEscaped(machine) + "\">" + shown + "</time>";
}

// A table's date, under the name it belongs to: a phone's width has no room for a column of it.
std::string WhenHtml(const std::string& date) { return "<span class=\"when\">" + DateHtml(date) + "</span>"; }

// The order must match the "Great / Good / Miss" heading of the tables in BoardTable and
// PlayerPage.
std::string CountsHtml(int great, int good, int miss) {
  return std::to_string(great) + " / " + std::to_string(good) + " / " + std::to_string(miss);
}

// The pointer leads into the caller's vector and holds only while that vector is unchanged. Null
// means no such content, which the title helpers accept.
const ContentFacts* FindContent(const std::vector<ContentFacts>& contents, const std::string& digest) {
  for (const ContentFacts& c : contents)
    if (c.digest == digest) return &c;
  return nullptr;
}

// A step of the trail after "Lumaroc boards"; `here` when it is the page itself.
std::string Crumb(const std::string& link, const std::string& html, bool here) {
  // Both link and html are written as they are, so the caller encodes them.
  return " <span aria-hidden=\"true\">&rsaquo;</span> <a href=\"" + link + "\"" +
         (here ? " aria-current=\"page\"" : "") + ">" + html + "</a>";
}

// The songs of one content as a table: a row a song, a board link a level.
std::string SongTable(const ContentFacts& c, const std::string& caption) {
  // The caption is HTML, not escaped here.
  std::string html = "<table class=\"songs\">\n<caption>" + caption +
                     "</caption>\n<thead><tr><th scope=\"col\">Song</th><th scope=\"col\">"
                     "Boards</th></tr></thead>\n<tbody>\n";
  for (int song = 0; song < kSongCount; ++song) {
    html += "<tr><th scope=\"row\">" + TitleHtml(&c, song) + "</th><td>";
    // Each link carries the song's title in a visually hidden span, so a screen reader that lists
    // links out of their table says "Title, Level 1" and not a bare level for every song.
    for (int level = 1; level <= 2; ++level)
      html += std::string(level == 2 ? " " : "") + "<a href=\"" + BoardLink(c.digest, song, level) +
              "\"><span class=\"hidden\">" + HtmlEscaped(SongTitle(&c, song)) + ", </span>" +
              LevelHtml(level) + "</a>";
    html += "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

// A board's rows as a table, best first.
std::string BoardTable(const std::vector<BoardRow>& rows) {
  // This return also guards the caption below: with at least one row the set of versions is never
  // empty, so its first element can be read.
  if (rows.empty()) return "<p>No play is on this board yet.</p>\n";
  std::string body;
  // The rules version goes in a column only when the board holds plays of more than one.
  std::set<int> versions;
  for (const BoardRow& r : rows) versions.insert(r.rules);
  // Rows under versions 3, 3 and 4 leave two in the set, so each row shows its own. With a single
  // version the column would repeat one number, and the caption says it once instead.
  const bool rulesColumn = versions.size() > 1;
  std::string caption = "The best play of each player: " + std::to_string(rows.size()) +
                        (rows.size() == 1 ? " player" : " players") + ", dates in UTC";
  if (!rulesColumn) caption += ", checked under rules version " + std::to_string(*versions.begin());
  body += "<div class=\"scroll\"><table class=\"board\">\n<caption>" + caption +
          ".</caption>\n<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\" class=\"who\">"
          "Player, date</th><th scope=\"col\">Points</th><th scope=\"col\">Grade</th>"
          "<th scope=\"col\" class=\"counts\">Great / Good / Miss</th>" +
          std::string(rulesColumn ? "<th scope=\"col\">Rules</th>" : "") + "</tr></thead>\n<tbody>\n";
  // Ranks are printed as they come and the rows are not sorted, so the caller has to give them
  // best first. The Rules cell hangs on the same flag as its heading; if the two differed, the
  // columns would no longer line up.
  for (const BoardRow& r : rows) {
    body += "<tr><td>" + std::to_string(r.rank) + "</td><td class=\"who\">" + PlayerLink(r.player) +
            (r.exact ? " <span class=\"exact\">exact</span>" : "") + WhenHtml(r.date) +
            "</td><td><a href=\"/play/" + std::to_string(r.play) + "\">" + Number(r.points) +
            "</a></td><td>" + GradeHtml(r.grade) + "</td><td class=\"counts\">" +
            CountsHtml(r.great, r.good, r.miss) + "</td>" +
            (rulesColumn ? "<td>" + std::to_string(r.rules) + "</td>" : "") + "</tr>\n";
  }
  body += "</tbody></table></div>\n<p>A play's points lead to its own page, with its timing and "
          "its key log.</p>\n";
  return body;
}

}  // namespace

// One string joined from its pieces; Page links to it as /style.css. Its class names are tied to
// those the functions here write, such as g0 to g9 from GradeHtml and when from WhenHtml, so a
// rename has to be made on both sides.
const char kBoardStyleSheet[] =
    "html{-webkit-text-size-adjust:100%}\n"
    "body{margin:0;font-family:system-ui,'DejaVu Sans','IPAGothic',sans-serif;"
    "background:#181820;color:#eee;line-height:1.45}\n"
    ":lang(ja){font-family:'IPAGothic','Noto Sans CJK JP',sans-serif}\n"
    "header{padding:.6rem 1rem;background:#262636}\n"
    "main{display:block;max-width:48rem;margin:0 auto;padding:0 .75rem 2rem}\n"
    "main:focus{outline:none}\n"
    "a{color:#ffc828}\n"
    "a:focus-visible,a:focus{outline:3px solid #50aaff;outline-offset:2px;border-radius:2px}\n"
    ".home{font-weight:bold;text-decoration:none}\n"
    ".skip{position:absolute;left:.5rem;top:-3rem;padding:.4rem .7rem;background:#ffc828;"
    "color:#181820;font-weight:bold;z-index:1}\n"
    ".skip:focus{top:.5rem}\n"
    "h1{font-size:1.4rem;margin:1.2rem 0 .6rem}h2{font-size:1.1rem;margin-top:1.8rem}\n"
    ".level{display:inline-block;font-size:.8em;color:#bbb}\n"
    "table{width:100%;border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "caption{text-align:left;color:#bbb;padding:.2rem 0 .4rem}\n"
    "th,td{padding:.35rem .3rem;text-align:right;border-bottom:1px solid #3a3a48;"
    "vertical-align:top}\n"
    "thead th{font-size:.85em;color:#ccc;font-weight:normal}\n"
    "th.who,td.who{text-align:left;overflow-wrap:anywhere;min-width:5em}\n"
    "table.songs th,table.songs td{text-align:left}table.songs td a{margin-right:1rem}\n"
    "tbody th{font-weight:normal}\n"
    "time span{white-space:nowrap}.when{display:block;font-size:.85em;color:#bbb}\n"
    "th.counts{max-width:4.5em}td.counts{white-space:nowrap}\n"
    ".hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}\n"
    ".exact{color:#ff7a7a;font-size:.85em;white-space:nowrap}\n"
    ".proof{color:#bbb;font-size:.9em;margin-top:2rem}\n"
    "code{overflow-wrap:anywhere}\n"
    ".scroll{overflow-x:auto}\n"
    ".grade{display:inline-block;min-width:1.3em;text-align:center;border:2px solid;"
    "border-radius:1em}\n"
    ".g0{border-color:#6a6a80}.g1{border-color:#9a9ab0}.g2{border-color:#5f8cff}"
    ".g3{border-color:#3cc8ff}.g4{border-color:#3cf0c0}.g5{border-color:#7cf05a}"
    ".g6{border-color:#d8f03c}.g7{border-color:#ff9a3c}.g8{border-color:#ff4fd8}"
    ".g9{border-color:#ffda2e}\n"
    "dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.3rem 1rem}\n"
    "dl.facts dt{color:#bbb}dl.facts dd{margin:0}\n"
    "figure{margin:1rem 0}figcaption{color:#bbb;font-size:.9em;margin-top:.4rem}\n"
    "img{max-width:100%;height:auto;display:block}\n"
    "@media (max-width:30rem){table.board,table.plays{font-size:.88rem}"
    "th,td{padding:.3rem .18rem}}\n";

// Both kinds of quote are replaced as well as the ampersand and angle brackets, so the result fits
// inside a quoted attribute and in text alike. Escaping twice would show the entities to the
// reader.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Working a byte at a time leaves UTF-8 whole, as no byte of a multi-byte character equals one
    // of these five.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Returns plain text for the caller to escape.
std::string SongTitle(const ContentFacts* content, int song) {
  // The order matters: the pointer is tested before it is followed and the song's range before it
  // is used as an index. A null content, a song out of range or an empty title all fall through to
  // a name such as "song 7".
  if (content && song >= 0 && song < kSongCount && !content->titles[static_cast<size_t>(song)].empty())
    return content->titles[static_cast<size_t>(song)];
  return "song " + std::to_string(song);
}

// Sums up the timing rows in a sentence or two of plain text, which PlayPage puts in the graph's
// alt text for readers who can't see it. All plays in the CSV are counted together.
std::string TimingInWords(const std::string& timingCsv) {
  int counts[4] = {0, 0, 0, 0}, timed = 0;
  double sum = 0, squares = 0;
  for (const TimedPlay& play : ReadTimingCsv(timingCsv)) {
    for (const HitTiming& row : play.rows) {
      // The mask keeps the index within the four counters whatever value the row holds.
      ++counts[row.judgement & 3];
      // A missed row has no press to time, so it is counted but stays out of the mean and the
      // spread.
      if (row.judgement == JudgementMiss) continue;
      ++timed;
      sum += row.milliseconds;
      squares += row.milliseconds * row.milliseconds;
    }
  }
  // Only the three named judgements make up the total; a row that landed in the remaining counter
  // is not in it.
  const int rows = counts[JudgementGreat] + counts[JudgementGood] + counts[JudgementMiss];
  char words[320];
  // With no timed row the mean below would divide by zero, so this case has its own sentence.
  if (timed == 0) {
    std::snprintf(words, sizeof words,
                  "Timing graph of %d rows: %d Great, %d Good, %d Miss; no row was pressed.", rows,
                  counts[JudgementGreat], counts[JudgementGood], counts[JudgementMiss]);
    return words;
  }
  const double mean = sum / timed;
  // The standard deviation, from the mean of the squares less the square of the mean. Errors of
  // -10, 10 and 30 ms have mean 10 and squares summing to 1100, so the spread is the root of 366.7
  // - 100, about 16.3. Rounding can bring equal errors slightly below zero, where the root would
  // be NaN; hence the max.
  const double spread = std::sqrt(std::max(0.0, squares / timed - mean * mean));
  // "-0.0" reads oddly: a mean that rounds to zero is said as zero.
  const double shownMean = std::fabs(mean) < 0.05 ? 0.0 : mean;
  // The sign is told by the word and the number is printed without it: -3.2 reads "3.2 ms early".
  // A mean shown as zero takes "late".
  std::snprintf(words, sizeof words,
                "Timing graph of %d rows: %d Great, %d Good, %d Miss. The presses were %.1f ms %s "
                "on average, with a spread of %.1f ms.",
                rows, counts[JudgementGreat], counts[JudgementGood], counts[JudgementMiss], std::fabs(shownMean),
                shownMean < 0 ? "early" : "late", spread);
  return words;
}

std::string IndexPage(const std::vector<ContentFacts>& contents,
                      const std::vector<LibraryBoard>& libraryBoards) {
  std::string body = "<h1>Boards</h1>\n<p>The best play of each player on every song and level. "
                     "Choose a board.</p>\n<h2>The game's songs</h2>\n";
  // The caption goes into the table as HTML, which the leading characters of a digest and the
  // fixed text can do unescaped.
  for (const ContentFacts& c : contents) {
    // More than one content (a release's songs beside another's): each says which it is.
    const std::string caption = contents.size() > 1 ? "Content " + c.digest.substr(0, 12)
                                                    : std::string("Songs and their boards");
    body += SongTable(c, caption);
  }
  // Without library boards the whole section goes, heading included, so no empty table is shown.
  if (!libraryBoards.empty()) {
    body += "<h2>Charts of the players' libraries</h2>\n<p>A chart of a player's own songs is named "
            "by its file's hash, its place in the file, its pack's SyncOffset and its music's "
            "length: each has a board once a play of it is checked.</p>\n<table class=\"songs\">\n"
            "<caption>Library charts with plays</caption>\n<thead><tr><th scope=\"col\">Song, "
            "artist</th><th scope=\"col\">Board</th></tr></thead>\n<tbody>\n";
    for (const LibraryBoard& b : libraryBoards)
      body += "<tr><th scope=\"row\">" + LibraryTitleHtml(b.title, b.artist) + "</th><td><a href=\"" +
              LibraryBoardLink(b.key) + "\"><span class=\"hidden\">" + HtmlEscaped(b.title) +
              ", </span>Chart&nbsp;" + HtmlEscaped(ChartOfKey(b.key)) + "</a> (" +
              std::to_string(b.players) + (b.players == 1 ? " player" : " players") + ")</td></tr>\n";
    body += "</tbody></table>\n";
  }
  // The trail is empty because the header's home link already stands for this page.
  return Page("Lumaroc boards", "", body + kProof);
}

std::string BoardPage(const ContentFacts& content, int song, int level,
                      const std::vector<BoardRow>& rows) {
  // The level must be 1 or 2: it indexes kLevelNames here without passing through KnownLevel.
  const std::string title = SongTitle(&content, song) + ", " + kLevelNames[level];
  const std::string link = BoardLink(content.digest, song, level);
  std::string body = "<h1>" + TitleHtml(&content, song) + " <span class=\"level\">" +
                     LevelHtml(level) + "</span></h1>\n";
  // 3 - level swaps the two levels: 1 gives 2 and 2 gives 1.
  body += "<p>The other level: <a href=\"" + BoardLink(content.digest, song, 3 - level) + "\">" +
          LevelHtml(3 - level) + "</a>.</p>\n";
  body += BoardTable(rows);
  return Page(title, Crumb(link, TitleHtml(&content, song) + ", " + LevelHtml(level), true), body + kProof);
}

std::string LibraryBoardPage(const LibraryBoard& board, const std::vector<BoardRow>& rows) {
  const std::string chart = ChartOfKey(board.key);
  // The title is plain text for Page to escape, while the heading below is the same wording as
  // finished HTML, used both for the h1 and for the crumb.
  const std::string title = board.title + ", chart " + chart;
  const std::string heading = LibraryTitleHtml(board.title, board.artist) + ", chart&nbsp;" + HtmlEscaped(chart);
  // The hash is the key up to its first slash; a key without one is shown whole.
  std::string body = "<h1>" + heading + "</h1>\n<p>A chart of a player's library: chart " +
                     HtmlEscaped(chart) + " of the file whose SHA-256 is <code>" +
                     HtmlEscaped(board.key.substr(0, board.key.find('/'))) + "</code>, with the "
                     "pack's SyncOffset and the music's length in frames of its key <code>" +
                     HtmlEscaped(board.key) + "</code>. The music is never sent.</p>\n";
  body += BoardTable(rows);
  return Page(title, Crumb(LibraryBoardLink(board.key), heading, true), body + kProof);
}

// A play is shown in any state, but how much is shown depends on it: score and graph only while it
// stands on a board, otherwise the reason it doesn't. The content may be null, and a rank of 0 or
// less means there is none to show.
std::string PlayPage(const PlayDetails& p, const ContentFacts* content, int rank) {
  const std::string id = std::to_string(p.id);
  const std::string title = "Play " + id + " by " + p.player;
  std::string body = "<h1>Play " + id + " <span class=\"level\">by " + HtmlEscaped(p.player) +
                     "</span></h1>\n";
  std::string facts = "<dl class=\"facts\">\n<dt>Player</dt><dd>" + PlayerLink(p.player) + "</dd>\n";
  std::string trail;
  // For a play that is refused, waiting or removed, the song, points and grade are left out and
  // the trail stays empty.
  if (p.state == "board" && !p.removed) {
    const int level = KnownLevel(p.level);
    // The crumb names the board above this page, not the page itself, so it isn't marked as
    // current.
    trail = p.song < 0 ? Crumb(LibraryBoardLink(p.content),
                               LibraryTitleHtml(p.title, p.artist) + ", chart&nbsp;" + std::to_string(p.level), false)
                       : Crumb(BoardLink(p.content, p.song, level), TitleHtml(content, p.song) + ", " + LevelHtml(level), false);
    facts += "<dt>Song</dt><dd>" + PlayBoardLink(p, content) + "</dd>\n<dt>Points</dt><dd>" + Number(p.points) + " of " +
             Number(p.possible) + "</dd>\n<dt>Grade</dt><dd>" + GradeHtml(p.grade) +
             "</dd>\n<dt>Judged</dt><dd>" + std::to_string(p.great) + " Great, " +
             std::to_string(p.good) + " Good, " + std::to_string(p.miss) + " Miss" +
             (p.exact ? " <span class=\"exact\">exact</span>" : "") + "</dd>\n";
    if (rank > 0) facts += "<dt>Rank</dt><dd>" + std::to_string(rank) + " on its board</dd>\n";
  }
  facts += "<dt>Sent</dt><dd>" + DateHtml(p.date) + " UTC</dd>\n<dt>Game</dt><dd>" +
           HtmlEscaped(p.gameVersion) + ", rules version " + std::to_string(p.rules) + "</dd>\n</dl>\n";
  body += facts;
  // Removal is tested before the state, since a removed play can still have the state "board" and
  // would otherwise show its graph.
  if (p.removed) {
    body += "<p>This play was removed from the boards.</p>\n";
  } else if (p.state == "board") {
    // The width and height let the browser keep the graph's place before it loads, so the text
    // below doesn't jump.
    body += "<h2>Timing</h2>\n<figure>\n<img src=\"/play/" + id + "/timing.png\" width=\"640\" "
            "height=\"240\" alt=\"" + HtmlEscaped(TimingInWords(p.timingCsv)) +
            "\">\n<figcaption>Each row's error across the song, late above the middle line and "
            "early below it, coloured by judgement (Great gold, Good blue, Miss red); the dashed "
            "lines are the edges of the Great and Good windows. <a href=\"/play/" + id +
            "/timing.png\">The graph at full size</a>; <a href=\"/play/" + id +
            "/timing.csv\">its rows as a table</a> (CSV).</figcaption>\n</figure>\n";
  } else if (p.state == "refused") {
    body += "<p>Refused: " + HtmlEscaped(p.refusal) + ".</p>\n";
  } else {
    // Every state other than "board" and "refused" is told as waiting.
    body += "<p>Waiting to be checked: load the page again in a moment.</p>\n";
  }
  // The key log is offered in every state, removed and refused included. The download's file name
  // is the one the printed command takes, so the two must change together; a library chart's
  // command also needs the songs folder.
  body += "<h2>Key log</h2>\n<p><a href=\"/play/" + id + "/keys.txt\" download=\"play-" + id +
          ".keys\">The key log of play " + id + "</a>, as the game recorded it. " +
          (p.song < 0 ? "<code>lumaroc-sim --songs DIR --keys play-" + id + ".keys</code> replays it "
                        "in the game's folder over a songs folder that holds its chart file, to the "
                        "same counts.</p>\n"
                      : "<code>lumaroc-sim --keys play-" + id + ".keys</code> replays it in the game's "
                        "folder to the same counts.</p>\n");
  return Page(title, trail, body + kProof);
}

std::string PlayerPage(const std::string& name, const std::vector<PlayDetails>& plays,
                       const std::vector<ContentFacts>& contents) {
  const std::string trail = Crumb("/player/" + PercentEncoded(name), HtmlEscaped(name), true);
  std::string body = "<h1>" + HtmlEscaped(name) + "</h1>\n";
  // The page still carries the player's name and trail, just without a table.
  if (plays.empty()) return Page(name, trail, body + "<p>No play of this player is on a board.</p>\n");
  body += "<div class=\"scroll\"><table class=\"plays\">\n<caption>The plays of " + HtmlEscaped(name) +
          " on the boards, newest first, dates in UTC.</caption>\n<thead><tr>"
          "<th scope=\"col\" class=\"who\">Song, date</th><th scope=\"col\">Points</th>"
          "<th scope=\"col\">Grade</th><th scope=\"col\" class=\"counts\">Great / Good / Miss</th>"
          "</tr></thead>\n<tbody>\n";
  // The caption promises newest first, but nothing here sorts: the caller gives the plays in that
  // order.
  for (const PlayDetails& p : plays) {
    // This can be null, as for a library chart, whose content is a board's key; PlayBoardLink
    // copes with that.
    const ContentFacts* content = FindContent(contents, p.content);
    body += "<tr><td class=\"who\">" + PlayBoardLink(p, content) +
            (p.exact ? " <span class=\"exact\">exact</span>" : "") + WhenHtml(p.date) +
            "</td><td><a href=\"/play/" + std::to_string(p.id) + "\">" + Number(p.points) +
            "</a></td><td>" + GradeHtml(p.grade) + "</td><td class=\"counts\">" +
            CountsHtml(p.great, p.good, p.miss) + "</td></tr>\n";
  }
  body += "</tbody></table></div>\n";
  return Page(name, trail, body);
}

// Both arguments are plain text. The title is escaped here for the heading and by Page for the
// head, so it is passed on unescaped.
std::string MessagePage(const std::string& title, const std::string& message) {
  return Page(title, "", "<h1>" + HtmlEscaped(title) + "</h1>\n<p>" + HtmlEscaped(message) + "</p>\n");
}
