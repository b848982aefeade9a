/*
 * Does the file system work beneath the script built-ins: existence tests, folder creation and
 * deletion, splitting of names, attribute search and starting programs. Existence, attributes and
 * search results all go through StatOf, which opens names by way of the save area, so they agree
 * on what counts as present. Search hands its matches to the shared find list rather than
 * returning them. The only state kept here is the set of program hooks, which must be set before a
 * program run that needs them.
 */
#include "lib/FileSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "lib/FileFunctions.h"
#include "lib/SaveArea.h"
#include "platform/Process.h"

namespace
{

// Empty until ExecuteProgram_SetHooks fills it; ExecuteProgram reads it on each run.
ExecuteProgramHooks s_hooks;

// Looked at as it would be read: a name in the save area beneath it, so a
// link planted there tells nothing about what it leads to outside.
bool StatOf(const char* name, struct stat* info)
{
    if (name == nullptr || name[0] == '\0') return false;
    // O_PATH needs no read permission on the file itself, so an unreadable file still counts as
    // existing.
    const SaveAreaFd file(SaveArea_OpenResolved(name, O_PATH));
    // Where links cannot be checked on the way, a link is not followed at all
    // and counts as nothing there.
    return file.Get() >= 0 && fstat(file.Get(), info) == 0 && !S_ISLNK(info->st_mode);
}

// Deletes the folder `name` inside the folder open as parentFd, contents
// first. O_NOFOLLOW and the no-follow stat keep the walk inside the tree.
bool DeleteTreeAt(int parentFd, const char* name)
{
    // Fails on a link as well as on a plain file, so a link passed as the folder is refused and
    // its target keeps its contents.
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* folder = fdopendir(fd);
    if (folder == nullptr)
    {
        // fdopendir takes over the descriptor only when it succeeds; on failure it must be closed
        // here, later closedir does it.
        close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(folder))
    {
        // Following these would send the recursion into the same folder again or up into its
        // parent.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info;
        // A link is reported as a link, not as the folder it leads to, so it falls to the unlink
        // branch and only the link goes.
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            ok = false;
        }
        else if (S_ISDIR(info.st_mode))
        {
            // Each level keeps its descriptor open while the deeper one runs, so a tree nested 50
            // deep holds 50 at once.
            ok = DeleteTreeAt(fd, entry->d_name);
        }
        else
        {
            ok = unlinkat(fd, entry->d_name, 0) == 0;
        }
        // Stopping here keeps a later success from overwriting the failure; what was deleted
        // before stays deleted.
        if (!ok) break;
    }
    closedir(folder);
    return ok && unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

// A backslash wins wherever it stands: a\b/c is cut at 1, not at the slash at 3. Slashes count
// only in a name without backslashes.
size_t LastSeparator(const std::string& name)
{
    const size_t backslash = name.find_last_of('\\');
    return backslash != std::string::npos ? backslash : name.find_last_of('/');
}

// Read-only means the owner's write bit is off, whoever runs the program; hidden means a leading
// dot in the last name part.
int AttributesOf(const char* name, const struct stat& info)
{
    int bits = 0;
    if ((info.st_mode & S_IWUSR) == 0) bits |= FILE_ATTRIBUTE_READONLY_BIT;
    const std::string base = ExtractFileName(name);
    if (!base.empty() && base[0] == '.') bits |= FILE_ATTRIBUTE_HIDDEN_BIT;
    bits |= S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_FOLDER_BIT : FILE_ATTRIBUTE_ARCHIVE_BIT;
    return bits & 0x37;
}

// Folders are taken only on request. Files pass when nothing but the folder bit is asked, so
// request 0 gives all files and no folders; otherwise one shared bit is enough, and read-only plus
// folder gives read-only files and all folders.
bool RequestTakes(int request, int attributes)
{
    if ((attributes & FILE_ATTRIBUTE_FOLDER_BIT) != 0) return (request & FILE_ATTRIBUTE_FOLDER_BIT) != 0;
    if ((request & ~FILE_ATTRIBUTE_FOLDER_BIT) == 0) return true;
    return (request & attributes & 0x37) != 0;
}

void CollectOne(const char* mask, int request)
{
    if (mask == nullptr || mask[0] == '\0') return;
    const std::string text(mask);
    const size_t cut = text.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : text.substr(0, cut));
    const std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    SaveAreaFd folderFd(SaveArea_OpenResolved(folder.c_str(), O_RDONLY | O_DIRECTORY));
    DIR* listing = folderFd.Get() >= 0 ? fdopendir(folderFd.Get()) : nullptr;
    if (listing == nullptr) return;
    // Must follow the null test: until fdopendir succeeds folderFd still owns the descriptor, and
    // without the release it would be closed twice.
    folderFd.Release(); // closedir closes it

    while (const dirent* entry = readdir(listing))
    {
        // With no flags a star also matches a leading dot, so hidden files come through to the
        // attribute test.
        if (fnmatch(pattern.c_str(), entry->d_name, 0) != 0) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (!StatOf(path.c_str(), &info)) continue;
        if (RequestTakes(request, AttributesOf(entry->d_name, info))) FindList_Add(entry->d_name);
    }
    closedir(listing);
}

} // namespace

bool FileExistsA(const char* name)
{
    struct stat info;
    return StatOf(name, &info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const char* name)
{
    struct stat info;
    return StatOf(name, &info) && S_ISDIR(info.st_mode);
}

bool CreateFolder(const char* name)
{
    return name != nullptr && name[0] != '\0' && mkdir(name, 0777) == 0;
}

// Works upwards until a folder exists, then creates downwards: for /a/b/c with only /a present it
// makes /a/b, then /a/b/c. A relative path needs its first folder to exist already.
bool CreateDirectoryPath(const char* name)
{
    if (name == nullptr || name[0] == '\0') return false;
    std::string folder(name);
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    if (folder == "/" || DirectoryExists(folder.c_str())) return true;
    const size_t cut = LastSeparator(folder);
    if (cut == std::string::npos) return false;
    const std::string parent = cut == 0 ? "/" : folder.substr(0, cut);
    if (parent != folder && !CreateDirectoryPath(parent.c_str())) return false;
    // The second test turns a failed mkdir into success when something else created the folder in
    // the meantime.
    return CreateFolder(folder.c_str()) || DirectoryExists(folder.c_str());
}

// The outcome is not reported; a caller notices a failure when opening the file.
void EnsureFileFolder(const char* fileName)
{
    if (fileName == nullptr) return;
    const std::string name(fileName);
    const size_t cut = LastSeparator(name);
    if (cut == std::string::npos || cut == 0) return;
    CreateDirectoryPath(name.substr(0, cut).c_str());
}

bool DeleteFolderTree(const char* name)
{
    if (name == nullptr || name[0] == '\0') return false;
    std::string folder(name);
    // A trailing slash would make the system follow a link despite O_NOFOLLOW, so it is cut before
    // the walk.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return DeleteTreeAt(AT_FDCWD, folder.c_str());
}

bool DeleteFolderTreeAt(int parentFd, const char* name)
{
    return name != nullptr && name[0] != '\0' && DeleteTreeAt(parentFd, name);
}

std::string ExtractFileDir(const char* name)
{
    if (name == nullptr) return "";
    const std::string text(name);
    const size_t cut = LastSeparator(text);
    if (cut == std::string::npos || cut == 0) return "";
    return text.substr(0, cut);
}

std::string ExtractFileName(const char* name)
{
    if (name == nullptr) return "";
    const std::string text(name);
    const size_t cut = LastSeparator(text);
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

std::string ExtractFileExt(const char* name)
{
    const std::string base = ExtractFileName(name);
    // The file-name part ends at any separator, as path splitting reads it.
    const size_t separator = base.find_last_of("/\\");
    // For x\v1.2/readme the base is v1.2/readme; without this second cut the extension would come
    // out as .2/readme.
    const std::string file = separator == std::string::npos ? base : base.substr(separator + 1);
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? "" : file.substr(dot);
}

std::string ExtractFileDrive(const char* name)
{
    // The order matters: the second character is read only once the first is known not to be the
    // terminator.
    if (name == nullptr || name[0] == '\0' || name[1] != ':') return "";
    const char letter = name[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    return isLetter ? std::string(name, 2) : "";
}

// Searching by bytes suits ASCII characters, whose values never occur inside a longer UTF-8
// sequence.
const char* UTF8_FindLastChar(const char* text, char character)
{
    return text != nullptr ? std::strrchr(text, character) : nullptr;
}

std::string GetCurrentFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

bool ExecuteShell(const char* file, const char*, const char* folder)
{
    return Platform_OpenDocument(file, folder);
}

bool ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait)
{
    if (program == nullptr || program[0] == '\0') return false;
    // The program stays one word even if its path has spaces; only the arguments are split.
    std::vector<std::string> argv{program};
    for (std::string& word : Platform_SplitArguments(arguments))
        argv.push_back(std::move(word));
    return Platform_RunProgram(argv, folder, wait, s_hooks.pumpMessages);
}

void ExecuteProgram_SetHooks(const ExecuteProgramHooks& hooks)
{
    s_hooks = hooks;
}

int FileAttributes_Get(const char* name)
{
    struct stat info;
    return StatOf(name, &info) ? AttributesOf(name, info) : 0;
}

// Adds to the find list without clearing it, so a new search needs FindList_Clear first.
void FileFind_Collect(const char* saveMask, const char* bundleMask, double attributeRequest)
{
    const double whole = std::trunc(attributeRequest);
    // Converting a double outside the int range is undefined, so NaN, infinities and huge values
    // become 0, which takes plain files only; 16.9 becomes 16.
    const int request = std::isfinite(whole) && std::fabs(whole) < 2147483648.0 ? static_cast<int>(whole) : 0;
    CollectOne(saveMask, request);
    CollectOne(bundleMask, request);
}
