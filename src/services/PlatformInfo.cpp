/*
 * Answers questions about the host: the system version from uname, language and country from the
 * locale variables, density and sizes from the window. Platform_UserLocale yields a text of the
 * form that Platform_LanguageOf and Platform_RegionOf cut apart. The sizes fall back in steps,
 * from the chosen GUI size to the client area to the back buffer. The only state kept here is the
 * OS type override; the rest is read afresh at each call.
 */
#include "services/PlatformInfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/GraphicsDevice.h"
#include "platform/Headless.h"
#include "platform/window/PlatformWindow.h"

namespace
{

struct LanguageRow
{
    int primaryId;
    const char* code;
};

// Primary language ids and their ISO 639 codes, first match wins.
constexpr LanguageRow kLanguages[] = {
    {0x36, "af"},  {0x1c, "sq"},  {0x84, "gsw"}, {0x5e, "am"},  {0x01, "ar"},  {0x2b, "hy"}, {0x4d, "as"},
    {0x2c, "az"},  {0x6d, "ba"},  {0x2d, "eu"},  {0x23, "be"},  {0x45, "bn"},  {0x7e, "br"}, {0x02, "bg"},
    {0x92, "ku"},  {0x5c, "chr"}, {0x03, "ca"},  {0x04, "zh"},  {0x83, "co"},  {0x1a, "hr"}, {0x05, "cs"},
    {0x06, "da"},  {0x8c, "prs"}, {0x65, "dv"},  {0x13, "nl"},  {0x09, "en"},  {0x25, "et"}, {0x38, "fo"},
    {0x64, "fil"}, {0x0b, "fi"},  {0x0c, "fr"},  {0x62, "fy"},  {0x56, "gl"},  {0x37, "ka"}, {0x07, "de"},
    {0x08, "el"},  {0x6f, "kl"},  {0x47, "gu"},  {0x68, "ha"},  {0x75, "haw"}, {0x0d, "he"}, {0x39, "hi"},
    {0x0e, "hu"},  {0x0f, "is"},  {0x70, "ig"},  {0x21, "id"},  {0x5d, "iu"},  {0x3c, "ga"}, {0x34, "xh"},
    {0x35, "zu"},  {0x10, "it"},  {0x11, "ja"},  {0x4b, "kn"},  {0x3f, "kk"},  {0x53, "km"}, {0x86, "qut"},
    {0x87, "rw"},  {0x57, "kok"}, {0x12, "ko"},  {0x40, "ky"},  {0x54, "lo"},  {0x26, "lv"}, {0x27, "lt"},
    {0x2e, "dsb"}, {0x6e, "lb"},  {0x2f, "mk"},  {0x3e, "ms"},  {0x4c, "ml"},  {0x3a, "mt"}, {0x81, "mi"},
    {0x7a, "arn"}, {0x4e, "mr"},  {0x7c, "moh"}, {0x50, "mn"},  {0x61, "ne"},  {0x14, "no"}, {0x82, "oc"},
    {0x48, "or"},  {0x63, "ps"},  {0x15, "pl"},  {0x16, "pt"},  {0x67, "ff"},  {0x46, "pa"}, {0x6b, "quz"},
    {0x18, "ro"},  {0x17, "rm"},  {0x19, "ru"},  {0x85, "sah"}, {0x3b, "smn"}, {0x4f, "sa"}, {0x6c, "nso"},
    {0x32, "tn"},  {0x5b, "si"},  {0x1b, "sk"},  {0x24, "sl"},  {0x0a, "es"},  {0x41, "sw"}, {0x1d, "sv"},
    {0x5a, "syr"}, {0x28, "tg"},  {0x5f, "tzm"}, {0x49, "ta"},  {0x44, "tt"},  {0x4a, "te"}, {0x1e, "th"},
    {0x51, "bo"},  {0x73, "ti"},  {0x1f, "tr"},  {0x42, "tk"},  {0x22, "uk"},  {0x20, "ur"}, {0x80, "ug"},
    {0x43, "uz"},  {0x2a, "vi"},  {0x52, "cy"},  {0x88, "wo"},  {0x78, "ii"},  {0x6a, "yo"}};

// Codes of languages that share a primary id with a row above.
constexpr LanguageRow kSharedLanguages[] = {
    {0x14, "nb"}, {0x14, "nn"}, {0x2e, "hsb"}, {0x1a, "sr"}, {0x1a, "bs"},
};

constexpr float kDefaultDpi = 96.0f;

std::optional<int32_t> g_osTypeOverride;

// Looks in the main table before the shared codes; -1 matches no row, so the caller can search
// with it and find nothing.
int PrimaryLanguageOf(const std::string& code)
{
    for (const LanguageRow& row : kLanguages)
        if (code == row.code) return row.primaryId;
    for (const LanguageRow& row : kSharedLanguages)
        if (code == row.code) return row.primaryId;
    return -1;
}

float DisplayDpi(bool alongX)
{
    float x = kDefaultDpi, y = kDefaultDpi;
    // A headless run returns before the window is asked, and a failed query gives the default
    // rather than whatever x and y hold by then.
    if (Platform_IsHeadless() || !PlatformWindow_GetDisplayDpi(&x, &y)) return kDefaultDpi;
    return alongX ? x : y;
}

int ClientSize(bool width)
{
    // The client rectangle wins while the window can supply one; otherwise the back buffer's size
    // stands in.
    PlatformRect rect{};
    if (PlatformWindow_GetClientRect(&rect)) return width ? rect.Width() : rect.Height();
    return width ? g_GraphicsDevice.backBufferWidth : g_GraphicsDevice.backBufferHeight;
}

} // namespace

int32_t Platform_GetOSType()
{
    return g_osTypeOverride.value_or(0);
}

void Platform_SetOSTypeOverride(std::optional<int32_t> osType)
{
    g_osTypeOverride = osType;
}

int32_t Platform_GetDeviceType()
{
    return -1;
}

double Platform_OSVersionOf(const char* release)
{
    int major = 0, minor = 0;
    // Both numbers must be read: "6.1.0-13" gives 6 and 1 and the rest is ignored, while "6" alone
    // yields one number and is refused.
    if (release == nullptr || std::sscanf(release, "%d.%d", &major, &minor) != 2) return -1;
    // A minor number above 65535 would spill into the major part of the packed value.
    if (major < 0 || minor < 0 || minor > 0xffff) return -1;
    // The cast comes before the multiplication, so a large major number cannot overflow an int.
    // 6.1 becomes 6 * 65536 + 1 = 393217.
    return static_cast<double>(major) * 65536 + minor;
}

double Platform_GetOSVersion()
{
    utsname name{};
    if (uname(&name) != 0) return -1;
    return Platform_OSVersionOf(name.release);
}

std::string Platform_UserLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so the search goes on to the next one.
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

std::string Platform_LanguageOf(const std::string& locale)
{
    // With no separator the whole text is the code, since find_first_of then returns npos and
    // substr takes everything.
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    const int primary = PrimaryLanguageOf(code);
    // Going back from id to code gives the first row of that id, so a shared code returns as its
    // main one: "nb" has id 0x14 and comes back as "no".
    for (const LanguageRow& row : kLanguages)
        if (row.primaryId == primary) return row.code;
    return "--";
}

std::string Platform_RegionOf(const std::string& locale)
{
    const size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return "";
    const size_t end = locale.find_first_of(".@", underscore);
    // For "de_AT.UTF-8" the underscore is at 2 and the dot at 5, so two characters from position 3
    // are taken: "AT".
    return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

float Platform_GetDpiX()
{
    return DisplayDpi(true);
}

float Platform_GetDpiY()
{
    return DisplayDpi(false);
}

int Platform_GetClientWidth()
{
    return ClientSize(true);
}

int Platform_GetClientHeight()
{
    return ClientSize(false);
}

double Platform_GetGuiWidth()
{
    // A negative size means none was chosen; 0 counts as a choice and is returned as it is.
    return g_GraphicsDevice.guiWidth >= 0 ? g_GraphicsDevice.guiWidth : Platform_GetClientWidth();
}

double Platform_GetGuiHeight()
{
    return g_GraphicsDevice.guiHeight >= 0 ? g_GraphicsDevice.guiHeight : Platform_GetClientHeight();
}
