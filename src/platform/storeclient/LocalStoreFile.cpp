/*
 * Turns a LocalStoreData into a line-based text file and back, with a checksum as the last line.
 * Saving formats the data in memory, writes it to a temporary file beside the target and renames
 * that over the old one. Loading reads the whole file, checks the checksum, then the header, then
 * hands each remaining line to a reader that fills the data. A line that is not understood refuses
 * the whole file, and a refused file is renamed aside so that a later save does not overwrite it.
 */
#include "platform/storeclient/LocalStoreFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

constexpr const char* kStoreFileHeader = "quenbrook local store 1";
constexpr const char* kStoreChecksumTag = "crc ";
// A store of one player is small; anything larger is not ours, and is not
// read into memory.
constexpr std::uintmax_t kStoreFileMaximumBytes = 16u << 20;
constexpr int kStoreKeptAsideAttempts = 100;

// Names go into the file with every byte that could split a line or a field
// written as %XX.
std::string StoreEncodeName(const std::string& name)
{
    std::string out;
    // The bytes are taken as unsigned so that those above 0x7f print as two hex digits instead of
    // a sign-extended number. A space becomes %20, and % itself becomes %25 so that decoding is
    // unambiguous.
    for (const unsigned char c : name)
    {
        if (c > ' ' && c < 0x7f && c != '%')
        {
            out += static_cast<char>(c);
            continue;
        }
        // Exactly enough for the percent sign, two digits and the terminating null.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        out += escaped;
    }
    return out;
}

int StoreHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // Only capitals are accepted, matching what the encoder writes with %02X.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes StoreEncodeName: "%41" gives 4 * 16 + 1 = 65, the letter A. An empty result counts as
// failure, and after a failure the output may hold part of the name.
bool StoreDecodeName(const std::string& field, std::string* name)
{
    name->clear();
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '%')
        {
            *name += field[i];
            continue;
        }
        // Both digits must lie inside the field. In "a%4" the percent sign is at 1 and the size is
        // 3, so 1 + 2 >= 3 refuses it.
        if (i + 2 >= field.size()) return false;
        const int high = StoreHexDigit(field[i + 1]);
        const int low = StoreHexDigit(field[i + 2]);
        if (high < 0 || low < 0) return false;
        *name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !name->empty();
}

bool StoreParseInt(const std::string& field, int64_t low, int64_t high, int64_t* value)
{
    if (field.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(field.c_str(), &end, 10);
    // The end check refuses trailing characters, as in "12x". The output is left untouched on
    // failure.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

bool StoreParseUnsigned(const std::string& field, uint64_t* value)
{
    // strtoull accepts a minus sign and wraps, so "-1" would otherwise be read as the largest
    // 64-bit value.
    if (field.empty() || field[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    *value = std::strtoull(field.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool StoreParseReal(const std::string& field, double* value)
{
    if (field.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(field.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns overflow into infinity; all of these are refused
    // here.
    return *end == '\0' && std::isfinite(*value);
}

std::string StoreRealText(double value)
{
    char text[64];
    // Hexadecimal floating point is exact, so strtod gets back the same value with no decimal
    // rounding. 0.5 is typically written as 0x1p-1.
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::vector<std::string> StoreSplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    // Two spaces in a row give an empty field between them, which the number and name parsers
    // refuse. An empty line gives no fields at all.
    while (std::getline(in, field, ' '))
        fields.push_back(field);
    return fields;
}

std::string StoreChecksumLine(const std::string& body)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char line[32];
    // Padded to eight digits and ended with a newline, because parsing compares this line byte for
    // byte with the end of the file.
    std::snprintf(line, sizeof line, "%s%08lx\n", kStoreChecksumTag, static_cast<unsigned long>(crc));
    return line;
}

// One reader per record kind; each checks its whole line.
class StoreLineReader
{
  public:
    explicit StoreLineReader(LocalStoreData* data) : data_(data) {}

    bool Read(const std::vector<std::string>& f)
    {
        if (f.empty()) return false;
        const std::string& kind = f[0];
        if (kind == "achievement") return ReadAchievement(f);
        if (kind == "int") return ReadInt(f);
        if (kind == "float") return ReadFloat(f);
        if (kind == "rate") return ReadRate(f);
        if (kind == "board") return ReadBoard(f);
        if (kind == "score") return ReadScore(f);
        return false;
    }

  private:
    bool ReadAchievement(const std::vector<std::string>& f)
    {
        std::string name;
        if (f.size() != 2 || !StoreDecodeName(f[1], &name)) return false;
        // insert reports false for a name already present, so a duplicate record makes the file
        // damaged. The int, float and rate readers do the same with emplace.
        return data_->achievements.insert(name).second;
    }
    bool ReadInt(const std::vector<std::string>& f)
    {
        std::string name;
        int64_t value = 0;
        if (f.size() != 3 || !StoreDecodeName(f[1], &name) ||
            !StoreParseInt(f[2], INT32_MIN, INT32_MAX, &value))
            return false;
        return data_->intStats.emplace(name, static_cast<int32_t>(value)).second;
    }
    bool ReadFloat(const std::vector<std::string>& f)
    {
        std::string name;
        double value = 0;
        // The value must also fit a float: 1e39 is finite as a double but too large for the stored
        // type.
        if (f.size() != 3 || !StoreDecodeName(f[1], &name) || !StoreParseReal(f[2], &value) ||
            !std::isfinite(static_cast<float>(value)))
            return false;
        return data_->floatStats.emplace(name, static_cast<float>(value)).second;
    }
    bool ReadRate(const std::vector<std::string>& f)
    {
        std::string name;
        LocalRate rate;
        if (f.size() != 4 || !StoreDecodeName(f[1], &name) || !StoreParseReal(f[2], &rate.count) ||
            !StoreParseReal(f[3], &rate.seconds))
            return false;
        return data_->rates.emplace(name, rate).second;
    }
    bool ReadBoard(const std::vector<std::string>& f)
    {
        LocalBoard board;
        int64_t sort = 0;
        int64_t display = 0;
        if (f.size() != 4 || !StoreDecodeName(f[1], &board.name) || !StoreParseInt(f[2], 0, 2, &sort) ||
            !StoreParseInt(f[3], 0, 3, &display))
            return false;
        // Boards are kept in a vector, which does not refuse duplicates itself, so the names are
        // compared one by one.
        for (const LocalBoard& known : data_->boards)
            if (known.name == board.name) return false;
        board.sortMethod = static_cast<int32_t>(sort);
        board.displayType = static_cast<int32_t>(display);
        data_->boards.push_back(std::move(board));
        return true;
    }
    // score USER NAME SCORE COUNT WORD...: belongs to the board line above it.
    bool ReadScore(const std::vector<std::string>& f)
    {
        // A score before any board line has nowhere to go. Five fields are the minimum, for a
        // score with no detail words.
        if (data_->boards.empty() || f.size() < 5) return false;
        LocalScore score;
        int64_t value = 0;
        int64_t count = 0;
        // The count must agree with the fields present: "score 7 Ann 120 2 5 6" has 7 fields,
        // which is 5 + 2. It is range-checked first, so the cast to size_t never sees a negative
        // number.
        if (!StoreParseUnsigned(f[1], &score.user) || !StoreDecodeName(f[2], &score.userName) ||
            !StoreParseInt(f[3], INT32_MIN, INT32_MAX, &value) ||
            !StoreParseInt(f[4], 0, kLocalScoreDetailWords, &count) || f.size() != 5 + size_t(count))
            return false;
        score.score = static_cast<int32_t>(value);
        for (size_t i = 5; i < f.size(); ++i)
        {
            int64_t word = 0;
            if (!StoreParseInt(f[i], INT32_MIN, INT32_MAX, &word)) return false;
            score.details.push_back(static_cast<int32_t>(word));
        }
        data_->boards.back().scores.push_back(std::move(score));
        return true;
    }

    // Borrowed from the caller, and must outlive the reader.
    LocalStoreData* data_;
};

// False means the file could not be read, and the caller then leaves it in place. True with a
// problem set means it was too large, and the caller treats it as damaged.
bool StoreReadWholeFile(const std::string& path, std::string* text, std::string* problem)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        *problem = error.message();
        return false;
    }
    if (size > kStoreFileMaximumBytes)
    {
        *problem = "larger than a store file can be";
        return true; // read nothing: the empty text is refused as damaged
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *problem = std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    return true;
}

// The first name beside `path` that no file has yet.
std::string StoreKeepAside(const std::string& path)
{
    for (int attempt = 1; attempt <= kStoreKeptAsideAttempts; ++attempt)
    {
        const std::string aside = path + ".damaged" + (attempt == 1 ? "" : "." + std::to_string(attempt));
        std::error_code error;
        // rename replaces an existing target, so a name already taken, or one that cannot be
        // checked, is skipped to preserve earlier kept files. The names tried are ".damaged", then
        // ".damaged.2" and so on.
        if (std::filesystem::exists(aside, error) || error) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    // With no name found the damaged file stays where it was, and the empty string tells the
    // caller so.
    return "";
}

bool StoreWriteAll(int fd, const std::string& text)
{
    size_t written = 0;
    // write may accept only part of the text, so the loop goes on from the first byte not yet
    // written. A call interrupted by a signal is simply repeated.
    while (written < text.size())
    {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// The rename itself reaches the disk only once the folder is flushed.
void StoreSyncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

std::string LocalStore_Format(const LocalStoreData& data)
{
    std::string body = std::string(kStoreFileHeader) + "\n";
    for (const std::string& name : data.achievements)
        body += "achievement " + StoreEncodeName(name) + "\n";
    for (const auto& [name, value] : data.intStats)
        body += "int " + StoreEncodeName(name) + " " + std::to_string(value) + "\n";
    for (const auto& [name, value] : data.floatStats)
        body += "float " + StoreEncodeName(name) + " " + StoreRealText(value) + "\n";
    for (const auto& [name, rate] : data.rates)
        body += "rate " + StoreEncodeName(name) + " " + StoreRealText(rate.count) + " " +
                StoreRealText(rate.seconds) + "\n";
    for (const LocalBoard& board : data.boards)
    {
        body += "board " + StoreEncodeName(board.name) + " " + std::to_string(board.sortMethod) + " " +
                std::to_string(board.displayType) + "\n";
        // Scores carry no board name, so they must directly follow their own board line for the
        // reader to attach them correctly.
        for (const LocalScore& score : board.scores)
        {
            body += "score " + std::to_string(score.user) + " " + StoreEncodeName(score.userName) + " " +
                    std::to_string(score.score) + " " + std::to_string(score.details.size());
            for (const int32_t word : score.details)
                body += " " + std::to_string(word);
            body += "\n";
        }
    }
    // The checksum covers everything before it, including the header and the last newline of the
    // body.
    return body + StoreChecksumLine(body);
}

bool LocalStore_Parse(const std::string& text, LocalStoreData* data, std::string* problem)
{
    *data = LocalStoreData{};
    // Finds the newline before the last line by starting the search just ahead of the final one.
    // For "a\nb\n" the size is 4, the search starts at 2 and finds 1, so the body is "a\n". The
    // size test keeps the unsigned subtraction from wrapping.
    const size_t lastLine = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    if (text.empty() || text.back() != '\n' || lastLine == std::string::npos)
    {
        *problem = "incomplete";
        return false;
    }
    const std::string body = text.substr(0, lastLine + 1);
    if (text.compare(lastLine + 1, std::string::npos, StoreChecksumLine(body)) != 0)
    {
        *problem = "checksum does not match";
        return false;
    }
    std::istringstream lines(body);
    std::string line;
    std::getline(lines, line);
    if (line != kStoreFileHeader)
    {
        *problem = "not a store file of this version";
        return false;
    }
    StoreLineReader reader(data);
    for (int number = 2; std::getline(lines, line); ++number)
    {
        if (reader.Read(StoreSplitFields(line))) continue;
        *data = LocalStoreData{};
        *problem = "line " + std::to_string(number) + " not understood";
        return false;
    }
    return true;
}

LocalStoreLoad LocalStore_Load(const std::string& path, LocalStoreData* data, std::string* problem,
                               std::string* keptAs)
{
    *data = LocalStoreData{};
    problem->clear();
    keptAs->clear();
    std::error_code error;
    // A missing file is told apart from one whose existence could not be determined; in both cases
    // the data stays empty.
    if (!std::filesystem::exists(path, error))
        return error ? LocalStoreLoad::Unreadable : LocalStoreLoad::Missing;
    std::string text;
    if (!StoreReadWholeFile(path, &text, problem)) return LocalStoreLoad::Unreadable;
    std::string reason;
    if (LocalStore_Parse(text, data, &reason)) return LocalStoreLoad::Loaded;
    // An oversized file reaches the parser as empty text and would be called "incomplete", so the
    // more exact reason from the reading step wins.
    if (!problem->empty()) reason = *problem;
    *problem = reason;
    *keptAs = StoreKeepAside(path);
    return LocalStoreLoad::Damaged;
}

bool LocalStore_Save(const std::string& path, const LocalStoreData& data, std::string* problem)
{
    const std::filesystem::path target(path);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // The temporary file sits in the same folder, since rename cannot cross file systems. mkstemp
    // replaces the X characters in this string, which then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        *problem = std::strerror(errno);
        return false;
    }
    // The contents are flushed before the rename; otherwise a crash could leave the final name on
    // a file whose data never reached the disk.
    const bool written = StoreWriteAll(fd, LocalStore_Format(data)) && fsync(fd) == 0;
    // Saved at once because close may overwrite errno.
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    // The rename is tried only after a good write and close, so until then the old store is
    // untouched. If both succeeded, errno belongs to the rename; otherwise the saved value is
    // reported.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        *problem = std::strerror(written && closed ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    StoreSyncFolder(target.parent_path());
    return true;
}
