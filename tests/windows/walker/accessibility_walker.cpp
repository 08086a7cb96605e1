// accessibility-walker.exe: reads a window of another program as a Windows screen reader does, and
// prints what it finds as one JSON document per line, in UTF-8, for the tests under Wine.
//
//   accessibility-walker msaa CLASS            the window's Active Accessibility tree
//   accessibility-walker uia CLASS             the window's UI Automation tree (raw view)
//   accessibility-walker events CLASS SECONDS  the WinEvents of the window's process, and the UI
//                                              Automation events of the window, as they arrive
//   accessibility-walker interfaces            which of the system's accessibility functions exist
//
// CLASS is the window class of a top-level window of the program; the walker waits up to 20 s for
// it. Every line is flushed at once, so a test can read the events while the walker runs.
//
// The system's headers of the cross compiler declare Active Accessibility and the provider side of
// UI Automation, but not its client interfaces: the few used here are declared below in the order
// of their methods, which is their binary interface.

#include <windows.h>

#include <oleacc.h>
#include <uiautomationclient.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------
// Output

// The UI Automation handlers run on threads of their own.
struct OutputLock {
    OutputLock() { InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
} outputLock;

std::string utf8(const wchar_t* text, int length = -1)
{
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back();   // the terminating NUL
    return out;
}

// A JSON string, or null for no text.
std::string quoted(const std::wstring* text)
{
    if (!text)
        return "null";
    std::string out = "\"";
    for (char c : utf8(text->c_str(), static_cast<int>(text->size()))) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string quoted(const std::wstring& text) { return quoted(&text); }
std::string quoted(const char* text) { return quoted(std::wstring(text, text + std::strlen(text))); }

void printLine(const std::string& line)
{
    EnterCriticalSection(&outputLock.section);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    LeaveCriticalSection(&outputLock.section);
}

std::string hresult(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "\"0x%08lx\"", static_cast<unsigned long>(result));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = L"";
    if (window)
        GetClassNameW(window, name, 256);
    return name;
}

// A BSTR property: its text, or null where the object gives none.
struct Text {
    bool present = false;
    std::wstring value;
    std::string json() const { return present ? quoted(value) : "null"; }
};

Text fromBstr(HRESULT result, BSTR text)
{
    Text out;
    if (result == S_OK && text) {
        out.present = true;
        out.value.assign(text, SysStringLen(text));
    }
    if (text)
        SysFreeString(text);
    return out;
}

std::string variantJson(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return "null";
    case VT_BSTR:
        return quoted(std::wstring(value.bstrVal ? value.bstrVal : L"", value.bstrVal ? SysStringLen(value.bstrVal) : 0));
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    case VT_UNKNOWN:
        return "\"(object)\"";
    default:
        return "\"(vt " + std::to_string(value.vt) + ")\"";
    }
}

HWND waitForWindow(const wchar_t* windowClass)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND window = FindWindowW(windowClass, nullptr))
            return window;
        Sleep(100);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Active Accessibility

// `isClient`: the object is a window's client object, as AccessibleObjectFromWindow(OBJID_CLIENT) gives it.
std::string accessibleJson(IAccessible* object, LONG child, int depth, bool isClient);

std::string childrenJson(IAccessible* object, int depth)
{
    LONG count = 0;
    const HRESULT counted = object->get_accChildCount(&count);
    std::string out = "\"childCount\":" + std::to_string(count);
    if (FAILED(counted))
        out += ",\"childCountError\":" + hresult(counted);
    if (count <= 0 || depth > 8)
        return out;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG obtained = 0;
    const HRESULT listed = AccessibleChildren(object, 0, count, children.data(), &obtained);
    out += ",\"children\":[";
    if (FAILED(listed))
        out += "],\"childrenError\":" + hresult(listed);
    for (LONG i = 0; SUCCEEDED(listed) && i < obtained; ++i) {
        if (i > 0)
            out += ",";
        VARIANT& item = children[static_cast<std::size_t>(i)];
        if (item.vt == VT_DISPATCH && item.pdispVal) {
            IAccessible* element = nullptr;
            if (SUCCEEDED(item.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&element)))) {
                out += accessibleJson(element, CHILDID_SELF, depth + 1, false);
                element->Release();
            } else {
                out += "{\"error\":\"not an IAccessible\"}";
            }
        } else if (item.vt == VT_I4) {
            out += accessibleJson(object, item.lVal, depth + 1, false);
        } else {
            out += "{\"error\":\"child of type " + std::to_string(item.vt) + "\"}";
        }
        VariantClear(&item);
    }
    if (SUCCEEDED(listed))
        out += "]";
    return out;
}

std::string accessibleJson(IAccessible* object, LONG child, int depth, bool isClient)
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = child;
    BSTR text = nullptr;
    HRESULT result = object->get_accName(self, &text);
    const Text name = fromBstr(result, text);
    text = nullptr;
    result = object->get_accValue(self, &text);
    const Text value = fromBstr(result, text);
    text = nullptr;
    result = object->get_accDescription(self, &text);
    const Text description = fromBstr(result, text);
    text = nullptr;
    result = object->get_accHelp(self, &text);
    const Text help = fromBstr(result, text);

    VARIANT role;
    VariantInit(&role);
    object->get_accRole(self, &role);
    VARIANT state;
    VariantInit(&state);
    object->get_accState(self, &state);
    wchar_t roleText[128] = L"";
    if (role.vt == VT_I4)
        GetRoleTextW(static_cast<DWORD>(role.lVal), roleText, 128);

    HWND window = nullptr;
    WindowFromAccessibleObject(object, &window);
    LONG left = 0, top = 0, width = 0, height = 0;
    const HRESULT located = object->accLocation(&left, &top, &width, &height, self);
    const std::string location = located == S_OK ? "[" + std::to_string(left) + "," + std::to_string(top) + ","
                                                       + std::to_string(width) + "," + std::to_string(height) + "]"
                                                 : "null";

    std::string out = "{\"role\":" + variantJson(role) + ",\"roleText\":" + quoted(roleText) + ",\"name\":" + name.json()
                      + ",\"value\":" + value.json() + ",\"description\":" + description.json() + ",\"help\":"
                      + help.json() + ",\"state\":" + variantJson(state) + ",\"window\":" + quoted(className(window))
                      + ",\"childId\":" + std::to_string(child) + ",\"location\":" + location;
    VariantClear(&role);
    VariantClear(&state);
    if (child == CHILDID_SELF)
        out += "," + childrenJson(object, depth);
    // A child window appears among its parent's children as its window object, whose own child is its
    // client object; a screen reader reads the client, so it is given here as the window's "client".
    IAccessible* client = nullptr;
    if (child == CHILDID_SELF && window && !isClient
        && SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                reinterpret_cast<void**>(&client)))
        && client) {
        out += ",\"client\":" + accessibleJson(client, CHILDID_SELF, depth + 1, true);
        client->Release();
    }
    return out + "}";
}

int walkMsaa(HWND window)
{
    IAccessible* object = nullptr;
    const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                      reinterpret_cast<void**>(&object));
    if (FAILED(result) || !object) {
        printLine("{\"error\":\"AccessibleObjectFromWindow\",\"hresult\":" + hresult(result) + "}");
        return 1;
    }
    printLine(accessibleJson(object, CHILDID_SELF, 0, true));
    object->Release();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// UI Automation's client interfaces: the methods before the last one used stand as placeholders.

struct IUIAutomationElement;

struct IUIAutomationTreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IUIAutomationElement*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(IUIAutomationElement*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IUIAutomationElement*, IUIAutomationElement**) = 0;
};

struct IUIAutomationElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void*, void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID, VARIANT*) = 0;
};

// The event handlers' interfaces.
struct IUIAutomationEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement*, EVENTID) = 0;
};
struct IUIAutomationPropertyChangedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(IUIAutomationElement*, PROPERTYID, VARIANT) = 0;
};

struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(HWND, void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(void*, IUIAutomationElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(void*, IUIAutomationTreeWalker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(IUIAutomationTreeWalker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(PROPERTYID, VARIANT, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx(PROPERTYID, VARIANT, int, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndCondition(void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray(SAFEARRAY*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray(void**, int, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrCondition(void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray(SAFEARRAY*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray(void**, int, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNotCondition(void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler(EVENTID, IUIAutomationElement*, int, void*,
                                                                IUIAutomationEventHandler*) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler(EVENTID, IUIAutomationElement*,
                                                                   IUIAutomationEventHandler*) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray(
        IUIAutomationElement*, int, void*, IUIAutomationPropertyChangedEventHandler*, PROPERTYID*, int) = 0;
};

const CLSID CLSID_CUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID IID_IUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// Windows 10's interface with the notification events (1709 and later).
const IID IID_IUIAutomation5 = {0x25f700c8, 0xd816, 0x4057, {0xa9, 0xdc, 0x3c, 0xbd, 0xee, 0x77, 0xe2, 0x56}};
const IID IID_IUIAutomationEventHandler = {0x146c3c17, 0xf12e, 0x4e22, {0x8c, 0x27, 0xf8, 0x94, 0xb9, 0xb7, 0x9c, 0x69}};
const IID IID_IUIAutomationPropertyChangedEventHandler = {
    0x40cd37d4, 0xc756, 0x4b0c, {0x8c, 0x6f, 0xbd, 0xdf, 0xee, 0xb1, 0x3b, 0x50}};

constexpr int TreeScopeElement = 1;
constexpr int TreeScopeSubtree = 7;
constexpr EVENTID LiveRegionChangedEventId = 20024;
constexpr EVENTID SystemAlertEventId = 20023;

std::string propertyJson(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = element->GetCurrentPropertyValue(property, &value);
    std::string out = SUCCEEDED(result) ? variantJson(value) : "{\"error\":" + hresult(result) + "}";
    VariantClear(&value);
    return out;
}

std::string elementJson(IUIAutomationElement* element)
{
    return "{\"name\":" + propertyJson(element, UIA_NamePropertyId) + ",\"controlType\":"
           + propertyJson(element, UIA_ControlTypePropertyId) + ",\"className\":"
           + propertyJson(element, UIA_ClassNamePropertyId) + ",\"helpText\":"
           + propertyJson(element, UIA_HelpTextPropertyId) + ",\"fullDescription\":"
           + propertyJson(element, UIA_FullDescriptionPropertyId) + ",\"liveSetting\":"
           + propertyJson(element, UIA_LiveSettingPropertyId) + ",\"value\":"
           + propertyJson(element, UIA_ValueValuePropertyId) + ",\"legacyName\":"
           + propertyJson(element, UIA_LegacyIAccessibleNamePropertyId) + ",\"legacyDescription\":"
           + propertyJson(element, UIA_LegacyIAccessibleDescriptionPropertyId) + ",\"legacyRole\":"
           + propertyJson(element, UIA_LegacyIAccessibleRolePropertyId);
}

std::string treeJson(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth)
{
    std::string out = elementJson(element) + ",\"children\":[";
    IUIAutomationElement* child = nullptr;
    HRESULT result = depth < 8 ? walker->GetFirstChildElement(element, &child) : S_FALSE;
    bool first = true;
    while (SUCCEEDED(result) && child) {
        if (!first)
            out += ",";
        first = false;
        out += treeJson(walker, child, depth + 1);
        IUIAutomationElement* next = nullptr;
        result = walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
    out += "]";
    if (FAILED(result))
        out += ",\"childrenError\":" + hresult(result);
    return out + "}";
}

IUIAutomation* createAutomation()
{
    IUIAutomation* automation = nullptr;
    const HRESULT result = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                            reinterpret_cast<void**>(&automation));
    if (SUCCEEDED(result) && automation)
        return automation;
    printLine("{\"note\":\"CoCreateInstance(CUIAutomation)\",\"hresult\":" + hresult(result) + "}");
    return nullptr;
}


// UI Automation's node functions, which the client interfaces are built on: where the client's class
// is missing, the walker reads each window's node with them.
using HUIANODE = void*;
using HUIAEVENT = void*;
struct UiaCacheRequest;
struct UiaEventArgs {
    int Type;
    int EventId;
};
typedef void WINAPI UiaEventCallback(UiaEventArgs*, SAFEARRAY*, BSTR);

struct NodeFunctions {
    HRESULT(WINAPI* nodeFromHandle)(HWND, HUIANODE*) = nullptr;
    HRESULT(WINAPI* getPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    BOOL(WINAPI* nodeRelease)(HUIANODE) = nullptr;
    HRESULT(WINAPI* addEvent)(HUIANODE, EVENTID, UiaEventCallback*, int, PROPERTYID*, int, UiaCacheRequest*,
                              HUIAEVENT*) = nullptr;

    NodeFunctions()
    {
        HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
        if (!library)
            return;
        const auto find = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(GetProcAddress(library, name)));
        };
        find(nodeFromHandle, "UiaNodeFromHandle");
        find(getPropertyValue, "UiaGetPropertyValue");
        find(nodeRelease, "UiaNodeRelease");
        find(addEvent, "UiaAddEvent");
    }
};

std::string nodePropertyJson(const NodeFunctions& uia, HUIANODE node, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = uia.getPropertyValue(node, property, &value);
    std::string out = SUCCEEDED(result) ? variantJson(value) : "{\"error\":" + hresult(result) + "}";
    VariantClear(&value);
    return out;
}

std::string nodeJson(const NodeFunctions& uia, HWND window)
{
    HUIANODE node = nullptr;
    const HRESULT result = uia.nodeFromHandle(window, &node);
    if (FAILED(result) || !node)
        return "{\"window\":" + quoted(className(window)) + ",\"error\":" + hresult(result);
    std::string out = "{\"window\":" + quoted(className(window));
    for (auto [key, property] : {std::pair{"name", UIA_NamePropertyId}, {"controlType", UIA_ControlTypePropertyId},
                                 {"className", UIA_ClassNamePropertyId}, {"helpText", UIA_HelpTextPropertyId},
                                 {"fullDescription", UIA_FullDescriptionPropertyId},
                                 {"liveSetting", UIA_LiveSettingPropertyId}, {"value", UIA_ValueValuePropertyId},
                                 {"legacyName", UIA_LegacyIAccessibleNamePropertyId},
                                 {"legacyDescription", UIA_LegacyIAccessibleDescriptionPropertyId},
                                 {"legacyRole", UIA_LegacyIAccessibleRolePropertyId}})
        out += ",\"" + std::string(key) + "\":" + nodePropertyJson(uia, node, property);
    uia.nodeRelease(node);
    return out;
}

BOOL CALLBACK collectChild(HWND window, LPARAM windows)
{
    // Only the direct children: the walk is one level deep, as the window's controls are.
    auto* list = reinterpret_cast<std::vector<HWND>*>(windows);
    if (GetParent(window) == list->front())
        list->push_back(window);
    return TRUE;
}

// The window's node and each child window's, from the node functions.
int walkUiaNodes(HWND window)
{
    const NodeFunctions uia;
    if (!uia.nodeFromHandle || !uia.getPropertyValue || !uia.nodeRelease) {
        printLine("{\"error\":\"no UiaNodeFromHandle\"}");
        return 1;
    }
    std::vector<HWND> windows{window};
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&windows));
    std::string out = nodeJson(uia, window) + ",\"via\":\"UiaNodeFromHandle\",\"children\":[";
    for (std::size_t i = 1; i < windows.size(); ++i)
        out += (i > 1 ? "," : "") + nodeJson(uia, windows[i]) + "}";
    printLine(out + "]}");
    return 0;
}

int walkUia(HWND window)
{
    IUIAutomation* automation = createAutomation();
    if (!automation)
        return walkUiaNodes(window);
    IUIAutomationElement* element = nullptr;
    HRESULT result = automation->ElementFromHandle(window, &element);
    if (FAILED(result) || !element) {
        printLine("{\"error\":\"ElementFromHandle\",\"hresult\":" + hresult(result) + "}");
        return 1;
    }
    IUIAutomationTreeWalker* walker = nullptr;
    result = automation->get_RawViewWalker(&walker);
    if (FAILED(result) || !walker) {
        printLine("{\"error\":\"get_RawViewWalker\",\"hresult\":" + hresult(result) + ",\"element\":"
                  + elementJson(element) + "}}");
        return 1;
    }
    printLine(treeJson(walker, element, 0));
    walker->Release();
    element->Release();
    automation->Release();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Events

std::string winEventName(DWORD event)
{
    switch (event) {
    case EVENT_SYSTEM_ALERT: return "EVENT_SYSTEM_ALERT";
    case EVENT_SYSTEM_FOREGROUND: return "EVENT_SYSTEM_FOREGROUND";
    case EVENT_SYSTEM_DIALOGSTART: return "EVENT_SYSTEM_DIALOGSTART";
    case EVENT_SYSTEM_DIALOGEND: return "EVENT_SYSTEM_DIALOGEND";
    case EVENT_OBJECT_CREATE: return "EVENT_OBJECT_CREATE";
    case EVENT_OBJECT_DESTROY: return "EVENT_OBJECT_DESTROY";
    case EVENT_OBJECT_SHOW: return "EVENT_OBJECT_SHOW";
    case EVENT_OBJECT_HIDE: return "EVENT_OBJECT_HIDE";
    case EVENT_OBJECT_REORDER: return "EVENT_OBJECT_REORDER";
    case EVENT_OBJECT_FOCUS: return "EVENT_OBJECT_FOCUS";
    case EVENT_OBJECT_SELECTION: return "EVENT_OBJECT_SELECTION";
    case EVENT_OBJECT_STATECHANGE: return "EVENT_OBJECT_STATECHANGE";
    case EVENT_OBJECT_LOCATIONCHANGE: return "EVENT_OBJECT_LOCATIONCHANGE";
    case EVENT_OBJECT_NAMECHANGE: return "EVENT_OBJECT_NAMECHANGE";
    case EVENT_OBJECT_DESCRIPTIONCHANGE: return "EVENT_OBJECT_DESCRIPTIONCHANGE";
    case EVENT_OBJECT_VALUECHANGE: return "EVENT_OBJECT_VALUECHANGE";
    case EVENT_OBJECT_LIVEREGIONCHANGED: return "EVENT_OBJECT_LIVEREGIONCHANGED";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04lx", static_cast<unsigned long>(event));
        return text;
    }
    }
}

struct WinEvent {
    DWORD event;
    HWND window;
    LONG objectId;
    LONG childId;
};
// The events in the order they came. A screen reader's request for an event's object waits for the
// program's answer, and the events that come meanwhile are handed to the hook within that wait; so
// the hook only keeps them, and they are read one after the other from the message loop.
std::vector<WinEvent> pendingEvents;

void CALLBACK winEventProcedure(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD,
                                DWORD)
{
    pendingEvents.push_back({event, window, objectId, childId});
}

void printWinEvent(DWORD event, HWND window, LONG objectId, LONG childId)
{
    std::string line = "{\"winEvent\":" + quoted(winEventName(event).c_str()) + ",\"window\":"
                       + quoted(className(window)) + ",\"objectId\":" + std::to_string(objectId) + ",\"childId\":"
                       + std::to_string(childId);
    // What a screen reader asks of the object the event names, as it arrives.
    if (event != EVENT_OBJECT_DESTROY && event != EVENT_OBJECT_LOCATIONCHANGE && window) {
        IAccessible* object = nullptr;
        VARIANT child;
        VariantInit(&child);
        const HRESULT result = AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId),
                                                         static_cast<DWORD>(childId), &object, &child);
        if (SUCCEEDED(result) && object) {
            BSTR text = nullptr;
            HRESULT got = object->get_accName(child, &text);
            line += ",\"name\":" + fromBstr(got, text).json();
            text = nullptr;
            got = object->get_accDescription(child, &text);
            line += ",\"description\":" + fromBstr(got, text).json();
            VARIANT role;
            VariantInit(&role);
            object->get_accRole(child, &role);
            line += ",\"role\":" + variantJson(role);
            VariantClear(&role);
            object->Release();
        } else {
            line += ",\"objectError\":" + hresult(result);
        }
        VariantClear(&child);
    }
    printLine(line + "}");
}

// An event handler of UI Automation: prints the event and the element's properties.
class UiaHandler : public IUIAutomationEventHandler, public IUIAutomationPropertyChangedEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IUIAutomationEventHandler)
            *object = static_cast<IUIAutomationEventHandler*>(this);
        else if (iid == IID_IUIAutomationPropertyChangedEventHandler)
            *object = static_cast<IUIAutomationPropertyChangedEventHandler*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_references)); }

    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* element, EVENTID event) override
    {
        printLine("{\"uiaEvent\":" + std::to_string(event) + ",\"element\":"
                  + (element ? elementJson(element) + "}" : std::string("null")) + "}");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(IUIAutomationElement* element, PROPERTYID property,
                                                         VARIANT value) override
    {
        printLine("{\"uiaPropertyChanged\":" + std::to_string(property) + ",\"value\":" + variantJson(value)
                  + ",\"element\":" + (element ? elementJson(element) + "}" : std::string("null")) + "}");
        return S_OK;
    }

private:
    LONG m_references = 1;
};

int watchEvents(HWND window, int seconds)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, winEventProcedure, process, 0,
                                         WINEVENT_OUTOFCONTEXT);
    std::string ready = "{\"ready\":true,\"winEventHook\":" + std::string(hook ? "true" : "false");

    UiaHandler handler;
    IUIAutomation* automation = createAutomation();
    IUIAutomationElement* element = nullptr;
    if (automation && SUCCEEDED(automation->ElementFromHandle(window, &element)) && element) {
        for (EVENTID event : {LiveRegionChangedEventId, SystemAlertEventId}) {
            const HRESULT result = automation->AddAutomationEventHandler(event, element, TreeScopeSubtree, nullptr,
                                                                         &handler);
            ready += ",\"uiaEvent" + std::to_string(event) + "\":" + hresult(result);
        }
        PROPERTYID properties[] = {UIA_NamePropertyId, UIA_FullDescriptionPropertyId, UIA_HelpTextPropertyId};
        const HRESULT result = automation->AddPropertyChangedEventHandlerNativeArray(
            element, TreeScopeSubtree, nullptr, &handler, properties, 3);
        ready += ",\"uiaPropertyChanged\":" + hresult(result);
        IUnknown* fifth = nullptr;
        ready += ",\"IUIAutomation5\":" + hresult(automation->QueryInterface(IID_IUIAutomation5,
                                                                             reinterpret_cast<void**>(&fifth)));
        if (fifth)
            fifth->Release();
    }
    printLine(ready + "}");

    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0 || !IsWindow(window))
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        for (std::size_t i = 0; i < pendingEvents.size(); ++i) {
            const WinEvent event = pendingEvents[i];
            printWinEvent(event.event, event.window, event.objectId, event.childId);
        }
        pendingEvents.clear();
    }
    printLine("{\"end\":true}");
    if (hook)
        UnhookWinEvent(hook);
    // The handlers are left registered: the process ends next, and Wine's removal may wait on the
    // window's thread, which may be gone.
    std::fflush(stdout);
    ExitProcess(0);
}

int listInterfaces()
{
    std::string out = "{";
    bool first = true;
    const auto exported = [&](const wchar_t* library, const char* function) {
        HMODULE module = LoadLibraryW(library);
        const bool present = module && GetProcAddress(module, function);
        out += std::string(first ? "" : ",") + quoted(function) + ":" + (present ? "true" : "false");
        first = false;
    };
    for (const char* function : {"UiaRaiseNotificationEvent", "UiaRaiseAutomationEvent",
                                 "UiaRaiseAutomationPropertyChangedEvent", "UiaReturnRawElementProvider",
                                 "UiaHostProviderFromHwnd", "UiaClientsAreListening", "UiaDisconnectProvider"})
        exported(L"uiautomationcore.dll", function);
    for (const char* function : {"LresultFromObject", "CreateStdAccessibleObject", "AccessibleObjectFromWindow"})
        exported(L"oleacc.dll", function);
    IUnknown* services = nullptr;
    const HRESULT result = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                            reinterpret_cast<void**>(&services));
    out += ",\"AccPropServices\":" + hresult(result);
    if (services)
        services->Release();
    printLine(out + "}");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"interfaces")
        return listInterfaces();
    if (argc < 3 || (command != L"msaa" && command != L"uia" && command != L"events")) {
        std::fputs("usage: accessibility-walker msaa|uia CLASS | events CLASS SECONDS | interfaces\n", stderr);
        return 2;
    }
    HWND window = waitForWindow(argv[2]);
    if (!window) {
        printLine("{\"error\":\"no window of that class\"}");
        return 1;
    }
    if (command == L"msaa")
        return walkMsaa(window);
    if (command == L"uia")
        return walkUia(window);
    return watchEvents(window, argc > 3 ? _wtoi(argv[3]) : 10);
}
