// Input through SendInput, from the words xdotool takes.
#include "WindowInput.h"

#include <windows.h>

#include <cctype>
#include <map>
#include <optional>
#include <sstream>

namespace quillmere::host::native
{

namespace
{
struct Key
{
    WORD code;
    bool extended = false; // a key of the cursor or numeric block that the main keyboard repeats
};

/** The virtual key for one of xdotool's key names, or none. */
std::optional<Key> keyNamed (const std::string& name)
{
    static const std::map<std::string, Key> named {
        { "Return", { VK_RETURN } },
        { "KP_Enter", { VK_RETURN, true } },
        { "space", { VK_SPACE } },
        { "Tab", { VK_TAB } },
        { "Escape", { VK_ESCAPE } },
        { "BackSpace", { VK_BACK } },
        { "Delete", { VK_DELETE, true } },
        { "Insert", { VK_INSERT, true } },
        { "Home", { VK_HOME, true } },
        { "End", { VK_END, true } },
        { "Prior", { VK_PRIOR, true } },
        { "Page_Up", { VK_PRIOR, true } },
        { "Next", { VK_NEXT, true } },
        { "Page_Down", { VK_NEXT, true } },
        { "Up", { VK_UP, true } },
        { "Down", { VK_DOWN, true } },
        { "Left", { VK_LEFT, true } },
        { "Right", { VK_RIGHT, true } },
        { "shift", { VK_SHIFT } },
        { "Shift_L", { VK_LSHIFT } },
        { "Shift_R", { VK_RSHIFT } },
        { "ctrl", { VK_CONTROL } },
        { "Control_L", { VK_LCONTROL } },
        { "Control_R", { VK_RCONTROL, true } },
        { "alt", { VK_MENU } },
        { "Alt_L", { VK_LMENU } },
        { "Alt_R", { VK_RMENU, true } },
        { "super", { VK_LWIN, true } },
    };
    if (const auto found = named.find (name); found != named.end())
        return found->second;
    if (name.size() == 1 && std::isalnum (static_cast<unsigned char> (name[0])))
        return Key { static_cast<WORD> (std::toupper (static_cast<unsigned char> (name[0]))) };
    constexpr int lastFunctionKey = 24;
    if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of ("0123456789", 1) == std::string::npos)
        if (const auto number = std::stoi (name.substr (1)); number >= 1 && number <= lastFunctionKey)
            return Key { static_cast<WORD> (VK_F1 + number - 1) };
    return std::nullopt;
}

INPUT keyInput (Key key, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key.code;
    input.ki.wScan = static_cast<WORD> (MapVirtualKeyW (key.code, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (down ? 0u : KEYEVENTF_KEYUP) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0u);
    return input;
}

INPUT mouseInput (DWORD flags, int data = 0)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = static_cast<DWORD> (data);
    return input;
}

/** The pointer moved to a point of the primary screen: SendInput takes it in 1/65536 of the screen,
    and rounding up lands it on the pixel asked for. */
INPUT moveInput (int x, int y)
{
    constexpr long long fullScale = 65536;
    const long long width = GetSystemMetrics (SM_CXSCREEN), height = GetSystemMetrics (SM_CYSCREEN);
    auto input = mouseInput (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    input.mi.dx = static_cast<LONG> ((x * fullScale + width - 1) / width);
    input.mi.dy = static_cast<LONG> ((y * fullScale + height - 1) / height);
    return input;
}

/** Adds the pressing and the releasing of one of xdotool's buttons: 1 left, 2 middle, 3 right; 4 to 7
    turn the wheel a step up, down, left or right when pressed, and their release does nothing. */
bool addButton (const std::string& button, bool press, bool release, std::vector<INPUT>& events)
{
    static const std::map<std::string, std::pair<DWORD, DWORD>> buttons {
        { "1", { MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP } },
        { "2", { MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP } },
        { "3", { MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP } },
    };
    static const std::map<std::string, std::pair<DWORD, int>> wheelSteps {
        { "4", { MOUSEEVENTF_WHEEL, WHEEL_DELTA } },
        { "5", { MOUSEEVENTF_WHEEL, -WHEEL_DELTA } },
        { "6", { MOUSEEVENTF_HWHEEL, -WHEEL_DELTA } },
        { "7", { MOUSEEVENTF_HWHEEL, WHEEL_DELTA } },
    };
    if (const auto found = buttons.find (button); found != buttons.end())
    {
        if (press)
            events.push_back (mouseInput (found->second.first));
        if (release)
            events.push_back (mouseInput (found->second.second));
        return true;
    }
    if (const auto found = wheelSteps.find (button); found != wheelSteps.end())
    {
        if (press)
            events.push_back (mouseInput (found->second.first, found->second.second));
        return true;
    }
    return false;
}

/** Adds a chord such as "shift+Down": its keys pressed in turn, then released in reverse. */
bool addChord (const std::string& chord, bool press, bool release, std::vector<INPUT>& events)
{
    std::vector<Key> keys;
    std::istringstream names (chord);
    for (std::string name; std::getline (names, name, '+');)
    {
        const auto key = keyNamed (name);
        if (! key)
            return false;
        keys.push_back (*key);
    }
    if (press)
        for (auto key : keys)
            events.push_back (keyInput (key, true));
    if (release)
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            events.push_back (keyInput (*key, false));
    return ! keys.empty();
}

bool isNumber (const std::string& word)
{
    return ! word.empty() && word.find_first_not_of ("0123456789") == std::string::npos;
}

/** The events of xdotool's words, or what in them this cannot do. */
std::string eventsFor (const std::vector<std::string>& words, std::vector<INPUT>& events)
{
    struct Action
    {
        bool press, release;
    };
    static const std::map<std::string, Action> buttonCommands { { "click", { true, true } },
                                                                { "mousedown", { true, false } },
                                                                { "mouseup", { false, true } } };
    static const std::map<std::string, Action> keyCommands { { "key", { true, true } },
                                                             { "keydown", { true, false } },
                                                             { "keyup", { false, true } } };
    const auto isCommand = [] (const std::string& word)
    { return word == "mousemove" || buttonCommands.count (word) > 0 || keyCommands.count (word) > 0; };

    for (size_t i = 0; i < words.size();)
    {
        const auto& command = words[i++];
        const auto buttons = buttonCommands.find (command);
        const auto keys = keyCommands.find (command);
        if (command == "mousemove" && i + 1 < words.size() && isNumber (words[i]) && isNumber (words[i + 1]))
        {
            events.push_back (moveInput (std::stoi (words[i]), std::stoi (words[i + 1])));
            i += 2;
        }
        else if (buttons != buttonCommands.end() && i < words.size())
        {
            if (! addButton (words[i], buttons->second.press, buttons->second.release, events))
                return "no mouse button " + words[i];
            ++i;
        }
        else if (keys != keyCommands.end() && i < words.size())
        {
            // Every word up to the next command is a chord, as xdotool reads them.
            for (; i < words.size() && ! isCommand (words[i]); ++i)
                if (! addChord (words[i], keys->second.press, keys->second.release, events))
                    return "no key " + words[i];
        }
        else
            return "not taken on Windows: " + command;
    }
    return {};
}
} // namespace

std::string sendInput (void*, const std::vector<std::string>& words, const std::function<void()>&)
{
    std::vector<INPUT> events;
    if (auto unusable = eventsFor (words, events); ! unusable.empty())
        return unusable;
    // Under Wine SendInput has queued the events for the window under the pointer, or the one with
    // the keyboard, before it returns. (Windows itself hands them on from a thread of its own.)
    if (SendInput (static_cast<UINT> (events.size()), events.data(), sizeof (INPUT)) != events.size())
        return "SendInput refused the input";
    return {};
}

} // namespace quillmere::host::native
