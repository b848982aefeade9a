/*
 * Builds a leaderboard's HTML page as one string and puts it on disk. LocalStore_WritePage drives
 * the work: it takes the file name from LocalStore_PageName and the text from
 * LocalStore_FormatPage, which adds one ScoreRow for each score. Names pass through Escaped on
 * their way into the page, while the file name keeps only letters and digits of the board's name.
 * Nothing is remembered between calls, so each write rebuilds the whole page from the board it is
 * given.
 */
#include "platform/storeclient/LocalStorePage.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{

// The game's look: pale cyan-white on deep blue.
constexpr const char* kPageStyle =
    "body{background:#0A1230;color:#DDF4FF;font-family:sans-serif;margin:3em auto;max-width:40em}"
    "h1{font-weight:normal;letter-spacing:0.05em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:0.4em 0.8em;border-bottom:1px solid #33406A;text-align:left}"
    "td.score,th.score{text-align:right}";

// Works on one character at a time, so an '&' that it adds is not escaped again: "A&B" gives
// "A&amp;B". Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ScoreRow(size_t rank, const LocalScore& score)
{
    return "<tr><td>" + std::to_string(rank) + "</td><td>" + Escaped(score.userName) +
           "</td><td class=\"score\">" + std::to_string(score.score) + "</td></tr>\n";
}

} // namespace

std::string LocalStore_PageName(const std::string& boardName)
{
    std::string name = "leaderboard";
    // Starting true puts a '-' before the first kept character. A gap is written only when a kept
    // character follows it, so "Top 10!" gives "leaderboard-top-10.html" and a name with no letter
    // or digit gives "leaderboard.html".
    bool gap = true;
    for (char c : boardName)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool capital = c >= 'A' && c <= 'Z';
        if (!letter && !capital)
        {
            gap = true;
            continue;
        }
        if (gap) name += '-';
        gap = false;
        name += capital ? char(c - 'A' + 'a') : c;
    }
    return name + ".html";
}

std::string LocalStore_FormatPage(const LocalBoard& board)
{
    const std::string title = Escaped(board.name);
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title>\n<style>" + kPageStyle + "</style></head>\n<body>\n<h1>" + title + "</h1>\n";
    if (board.scores.empty()) return page + "<p>No scores yet.</p>\n</body></html>\n";
    page += "<table>\n<tr><th>Rank</th><th>Player</th><th class=\"score\">Score</th></tr>\n";
    // The rank is the position alone: the scores must already be sorted, and equal scores still
    // get successive ranks.
    for (size_t i = 0; i < board.scores.size(); ++i)
        page += ScoreRow(i + 1, board.scores[i]);
    return page + "</table>\n</body></html>\n";
}

bool LocalStore_WritePage(const std::string& folder, const LocalBoard& board, std::string* problem)
{
    const std::filesystem::path path = std::filesystem::path(folder) / LocalStore_PageName(board.name);
    std::filesystem::path temporary = path;
    temporary += ".new";
    std::error_code error;
    // The result is not tested here: without the folder the stream below cannot open, and that is
    // reported.
    std::filesystem::create_directories(folder, error);
    {
        // The enclosing block closes the file before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << LocalStore_FormatPage(board);
        // Pushes the buffered text out so that a failed write shows in the stream's state, as a
        // failed open does.
        out.flush();
        if (!out)
        {
            *problem = "could not write " + temporary.string();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // A successful rename clears error, so a value left by create_directories does not count.
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    *problem = "could not replace " + path.string() + ": " + error.message();
    // Comes after the message is built, because it overwrites error.
    std::filesystem::remove(temporary, error);
    return false;
}
