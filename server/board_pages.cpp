#include "board_pages.h"

#include <cstdio>

namespace {

const char* const kLevelNames[] = {"", "Level 1", "Level 2"};

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscaped(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n"
         "<header><a class=\"home\" href=\"/\">Lumaroc boards</a></header>\n<main>\n" +
         body + "</main>\n</body>\n</html>\n";
}

// What the proof proves, said on every board and play page.
const char kProof[] =
    "<p class=\"proof\">Every score here is the server's own: it replayed the player's key "
    "presses through the game's frames and counted what the replay judged. That proves the "
    "presses make the score; it cannot prove a person made the presses, since a key log can be "
    "written by a program. Plays whose timing no person has (every press on its row's frame) are "
    "marked <span class=\"exact\">exact</span>.</p>\n";

std::string Number(int n) {
  // Thousands apart, as the result screen's digits read.
  std::string digits = std::to_string(n < 0 ? -n : n), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (n < 0 ? "-" : "") + grouped;
}

std::string BoardLink(const std::string& content, int song, int level) {
  return "/board/" + content + "/" + std::to_string(song) + "/" + std::to_string(level);
}

std::string PercentEncoded(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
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

std::string PlayerLink(const std::string& name) {
  return "<a href=\"/player/" + PercentEncoded(name) + "\">" + HtmlEscaped(name) + "</a>";
}

}  // namespace

const char kBoardStyleSheet[] =
    "body{margin:0;font-family:system-ui,'IPAGothic',sans-serif;background:#181820;color:#eee;"
    "line-height:1.45}\n"
    "header{padding:.6rem 1rem;background:#262636}\n"
    "main{max-width:48rem;margin:0 auto;padding:0 .8rem 2rem}\n"
    "a{color:#ffc828}a:focus{outline:3px solid #50aaff;outline-offset:2px}\n"
    ".home{font-weight:bold;text-decoration:none}\n"
    "h1{font-size:1.4rem}h2{font-size:1.1rem;margin-top:1.6rem}\n"
    "table{width:100%;border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:.35rem .4rem;text-align:right;border-bottom:1px solid #333}\n"
    "th:nth-child(2),td:nth-child(2){text-align:left;word-break:break-word}\n"
    ".exact{color:#f04646;font-size:.85em}.proof{color:#aaa;font-size:.9em}\n"
    ".scroll{overflow-x:auto}img{max-width:100%;height:auto}\n"
    "ul.songs{list-style:none;padding:0}ul.songs li{margin:.5rem 0}\n"
    "@media (max-width:30rem){.wide{display:none}}\n";

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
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

std::string SongTitle(const ContentFacts* content, int song) {
  if (content && song >= 0 && song < kSongCount && !content->titles[static_cast<size_t>(song)].empty())
    return content->titles[static_cast<size_t>(song)];
  return "song " + std::to_string(song);
}

std::string IndexPage(const std::vector<ContentFacts>& contents) {
  std::string body = "<h1>Boards</h1>\n";
  for (const ContentFacts& c : contents) {
    if (contents.size() > 1) body += "<h2>Content " + c.digest.substr(0, 12) + "</h2>\n";
    body += "<ul class=\"songs\">\n";
    for (int song = 0; song < kSongCount; ++song) {
      body += "<li>" + HtmlEscaped(SongTitle(&c, song)) + ": ";
      for (int level = 1; level <= 2; ++level)
        body += std::string(level == 2 ? ", " : "") + "<a href=\"" + BoardLink(c.digest, song, level) +
                "\">" + kLevelNames[level] + "</a>";
      body += "</li>\n";
    }
    body += "</ul>\n";
  }
  return Page("Lumaroc boards", body + kProof);
}

std::string BoardPage(const ContentFacts& content, int song, int level,
                      const std::vector<BoardRow>& rows) {
  const std::string title = SongTitle(&content, song) + ", " + kLevelNames[level];
  std::string body = "<h1>" + HtmlEscaped(title) + "</h1>\n";
  if (rows.empty()) {
    body += "<p>No play is on this board yet.</p>\n";
  } else {
    body += "<div class=\"scroll\"><table>\n<caption class=\"wide\">The best play of each player"
            "</caption>\n<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\">Player</th>"
            "<th scope=\"col\">Points</th><th scope=\"col\">Grade</th>"
            "<th scope=\"col\" class=\"wide\">Great</th><th scope=\"col\" class=\"wide\">Good</th>"
            "<th scope=\"col\" class=\"wide\">Miss</th><th scope=\"col\" class=\"wide\">Date</th>"
            "<th scope=\"col\" class=\"wide\">Rules</th></tr></thead>\n<tbody>\n";
    for (const BoardRow& r : rows) {
      body += "<tr><td>" + std::to_string(r.rank) + "</td><td>" + PlayerLink(r.player) +
              (r.exact ? " <span class=\"exact\">exact</span>" : "") + "</td><td><a href=\"/play/" +
              std::to_string(r.play) + "\">" + Number(r.points) + "</a></td><td>" +
              std::to_string(r.grade) + "</td><td class=\"wide\">" + std::to_string(r.great) +
              "</td><td class=\"wide\">" + std::to_string(r.good) + "</td><td class=\"wide\">" +
              std::to_string(r.miss) + "</td><td class=\"wide\">" + HtmlEscaped(r.date) +
              "</td><td class=\"wide\">" + std::to_string(r.rules) + "</td></tr>\n";
    }
    body += "</tbody></table></div>\n";
  }
  return Page(title, body + kProof);
}

std::string PlayPage(const PlayDetails& p, const ContentFacts* content) {
  const std::string id = std::to_string(p.id);
  std::string title = "Play " + id;
  std::string body = "<h1>" + HtmlEscaped(title) + "</h1>\n<p>By " + PlayerLink(p.player) + ", " +
                     HtmlEscaped(p.date) + " UTC, game " + HtmlEscaped(p.gameVersion) +
                     ", rules " + std::to_string(p.rules) + ".</p>\n";
  if (p.removed) {
    body += "<p>This play was removed from the boards.</p>\n";
  } else if (p.state == "board") {
    const int level = p.level == 2 ? 2 : 1;
    body += "<p><a href=\"" + BoardLink(p.content, p.song, level) + "\">" +
            HtmlEscaped(SongTitle(content, p.song)) + ", " + kLevelNames[level] + "</a>: " +
            Number(p.points) + " of " + Number(p.possible) + " points, grade " +
            std::to_string(p.grade) + "; " + std::to_string(p.great) + " Great, " +
            std::to_string(p.good) + " Good, " + std::to_string(p.miss) + " Miss" +
            (p.exact ? " <span class=\"exact\">exact</span>" : "") + ".</p>\n" +
            "<h2>Timing</h2>\n<p><img src=\"/play/" + id +
            "/timing.png\" width=\"640\" height=\"240\" alt=\"Each row's error in ms, late up, "
            "coloured by judgement\"></p>\n";
  } else if (p.state == "refused") {
    body += "<p>Refused: " + HtmlEscaped(p.refusal) + ".</p>\n";
  } else {
    body += "<p>Waiting to be checked.</p>\n";
  }
  body += "<p><a href=\"/play/" + id + "/keys.txt\" download>The key log</a> (lumaroc-sim --keys "
          "replays it).</p>\n";
  return Page(title, body + kProof);
}

std::string PlayerPage(const std::string& name, const std::vector<PlayDetails>& plays,
                       const std::vector<ContentFacts>& contents) {
  std::string body = "<h1>" + HtmlEscaped(name) + "</h1>\n";
  if (plays.empty()) {
    body += "<p>No play of this player is on a board.</p>\n";
  } else {
    body += "<div class=\"scroll\"><table>\n<thead><tr><th scope=\"col\">Play</th>"
            "<th scope=\"col\">Song</th><th scope=\"col\">Points</th><th scope=\"col\">Grade</th>"
            "<th scope=\"col\" class=\"wide\">Date</th></tr></thead>\n<tbody>\n";
    for (const PlayDetails& p : plays) {
      const ContentFacts* content = nullptr;
      for (const ContentFacts& c : contents)
        if (c.digest == p.content) content = &c;
      body += "<tr><td><a href=\"/play/" + std::to_string(p.id) + "\">" + std::to_string(p.id) +
              "</a></td><td>" + HtmlEscaped(SongTitle(content, p.song)) + ", " +
              kLevelNames[p.level == 2 ? 2 : 1] + "</td><td>" + Number(p.points) + "</td><td>" +
              std::to_string(p.grade) + "</td><td class=\"wide\">" + HtmlEscaped(p.date) +
              "</td></tr>\n";
    }
    body += "</tbody></table></div>\n";
  }
  return Page(name, body);
}

std::string MessagePage(const std::string& title, const std::string& message) {
  return Page(title, "<h1>" + HtmlEscaped(title) + "</h1>\n<p>" + HtmlEscaped(message) + "</p>\n");
}
