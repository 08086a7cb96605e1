#include "shell/win32/accessibility.h"

#include "shell/common/screenreader.h"
#include "shell/win32/tform1.h"
#include "shell/win32/unicode.h"

#include <commctrl.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace accessibility {
namespace {

// The simple element that holds an announcing window's words: its first and only child.
constexpr LONG announcementChild = 1;
constexpr UINT_PTR subclassId = 0x6b72;   // the program's own subclass of a control's window

// Identifiers that the cross compiler's headers do not define, as the system defines them.
const CLSID accPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
const IID accPropServicesInterface = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
// UI Automation's live setting as an annotation of an accessible object; 1 is "polite".
const GUID liveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG politeLiveSetting = 1;
constexpr DWORD providerFromAccessibleDefault = 0;   // UIA_PFIA_DEFAULT
constexpr int notificationActionCompleted = 2;       // NotificationKind_ActionCompleted
constexpr int notificationMostRecent = 3;            // NotificationProcessing_MostRecent
// Windows 8's event for a changed live region (EVENT_OBJECT_LIVEREGIONCHANGED); older systems pass it on unread.
constexpr DWORD liveRegionChanged = 0x8019;

template<typename Function>
Function find(HMODULE library, const char* name)
{
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// Active Accessibility and the COM functions it needs, loaded at the first use. The program's thread
// becomes a single-threaded apartment then, so that a screen reader's calls arrive through its
// message loop, one at a time, as its other messages do.
struct System {
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* coCreateInstance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, void**) = nullptr;
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
    void(WINAPI* sysFreeString)(BSTR) = nullptr;

    bool usable() const { return createStdAccessibleObject && lresultFromObject && sysAllocStringLen; }

    static const System& get()
    {
        static const System system = [] {
            System loaded;
            const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
            using Initialize = HRESULT(WINAPI*)(void*, DWORD);
            if (auto initialize = find<Initialize>(ole32, "CoInitializeEx"))
                initialize(nullptr, COINIT_APARTMENTTHREADED);
            loaded.coCreateInstance = find<decltype(loaded.coCreateInstance)>(ole32, "CoCreateInstance");
            const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
            loaded.createStdAccessibleObject = find<decltype(loaded.createStdAccessibleObject)>(
                oleacc, "CreateStdAccessibleObject");
            loaded.lresultFromObject = find<decltype(loaded.lresultFromObject)>(oleacc, "LresultFromObject");
            const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
            loaded.sysAllocStringLen = find<decltype(loaded.sysAllocStringLen)>(oleaut32, "SysAllocStringLen");
            loaded.sysFreeString = find<decltype(loaded.sysFreeString)>(oleaut32, "SysFreeString");
            return loaded;
        }();
        return system;
    }
};

// UI Automation's notifications, where the system has them; loaded at the first announcement.
struct Notifications {
    BOOL(WINAPI* clientsAreListening)() = nullptr;
    HRESULT(WINAPI* providerFromAccessible)(IAccessible*, long, DWORD, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* raise)(IRawElementProviderSimple*, int, int, BSTR, BSTR) = nullptr;

    bool usable() const { return clientsAreListening && providerFromAccessible && raise; }

    static const Notifications& get()
    {
        static const Notifications notifications = [] {
            Notifications loaded;
            const HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
            loaded.clientsAreListening = find<decltype(loaded.clientsAreListening)>(automation, "UiaClientsAreListening");
            loaded.providerFromAccessible = find<decltype(loaded.providerFromAccessible)>(
                automation, "UiaProviderFromIAccessible");
            loaded.raise = find<decltype(loaded.raise)>(automation, "UiaRaiseNotificationEvent");
            return loaded;
        }();
        return notifications;
    }
};

// What the program gives of a window in place of the system's object: each part only where set.
struct Description {
    bool hasName = false;
    std::wstring name;
    LONG role = 0;
    bool hasDescription = false;
    std::wstring description;
    bool announces = false;
    std::wstring announcement;
};

HRESULT textOut(const std::wstring& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = System::get().sysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The window's client object as screen readers get it: the system's own object, with the name, role
// and description of the window's Description in place of its own, and the announcement as a child
// of no size. It keeps the Description alive, so that it stays valid for a screen reader that holds
// it after the window has gone; the system's object answers for a window that has gone.
class ClientObject final : public IAccessible {
public:
    ClientObject(IAccessible* standard, std::shared_ptr<const Description> description)
        : m_standard(standard)
        , m_description(std::move(description))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The system's object lists its children, the child windows, itself; the announcement is
        // listed through get_accChild instead.
        if (iid == IID_IEnumVARIANT && !m_description->announces)
            return m_standard->QueryInterface(iid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // Scripting clients reach the same object through IDispatch, which the system's object serves.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        return m_standard->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        const HRESULT result = m_standard->get_accChildCount(count);
        if (SUCCEEDED(result) && m_description->announces)
            *count += 1;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (isAnnouncement(child)) {
            *object = nullptr;
            return S_FALSE;   // a simple element, answered by this object
        }
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (isAnnouncement(child))
            return textOut(m_description->announcement, name);
        if (isSelf(child) && m_description->hasName)
            return textOut(m_description->name, name);
        return m_standard->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (isAnnouncement(child))
            return noProperty(value);
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (isAnnouncement(child))
            return noProperty(description);
        if (isSelf(child) && m_description->hasDescription)
            return textOut(m_description->description, description);
        return m_standard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (isAnnouncement(child) || (isSelf(child) && m_description->role != 0)) {
            role->vt = VT_I4;
            role->lVal = isAnnouncement(child) ? ROLE_SYSTEM_STATICTEXT : m_description->role;
            return S_OK;
        }
        return m_standard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (isAnnouncement(child)) {
            state->vt = VT_I4;
            state->lVal = STATE_SYSTEM_READONLY;
            return S_OK;
        }
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        if (isAnnouncement(child))
            return noProperty(help);
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        if (isAnnouncement(child))
            return noProperty(file);
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        if (isAnnouncement(child))
            return noProperty(shortcut);
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return m_standard->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return m_standard->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (isAnnouncement(child))
            return noProperty(action);
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        if (isAnnouncement(child))
            return DISP_E_MEMBERNOTFOUND;
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!isAnnouncement(child))
            return m_standard->accLocation(left, top, width, height, child);
        // No size, at the window's top left corner.
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const HRESULT result = m_standard->accLocation(left, top, width, height, self);
        *width = 0;
        *height = 0;
        return result;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (m_description->announces) {
            const bool intoChildren = isSelf(start) && (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD);
            if (intoChildren) {
                end->vt = VT_I4;
                end->lVal = announcementChild;
                return S_OK;
            }
            if (isAnnouncement(start)) {
                end->vt = VT_EMPTY;
                return S_FALSE;   // no sibling
            }
        }
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (isAnnouncement(child))
            return DISP_E_MEMBERNOTFOUND;
        return m_standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

private:
    ~ClientObject() { m_standard->Release(); }

    bool isAnnouncement(const VARIANT& child) const
    {
        return m_description->announces && child.vt == VT_I4 && child.lVal == announcementChild;
    }
    static HRESULT noProperty(BSTR* text)
    {
        if (text)
            *text = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }

    IAccessible* m_standard;
    std::shared_ptr<const Description> m_description;
    ULONG m_references = 1;
};

// A described window's part of the program: kept with its subclass, and gone with its window.
struct WindowState {
    std::shared_ptr<Description> description = std::make_shared<Description>();
    ClientObject* object = nullptr;   // made at the first request, then the same for every request
    WNDPROC previous = nullptr;       // a window of the program's own class: its procedure before
};

LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR data);
std::map<HWND, WindowState*>& describedWindows();

ClientObject* objectOf(HWND window, WindowState& state)
{
    if (!state.object) {
        const System& system = System::get();
        if (!system.usable())
            return nullptr;
        IAccessible* standard = nullptr;
        if (FAILED(system.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&standard)))
            || !standard)
            return nullptr;
        state.object = new ClientObject(standard, state.description);
    }
    return state.object;
}

// The answer to a screen reader's request for the window's client object: the program's own object,
// where it can be made; otherwise the window answers as it would.
std::optional<LRESULT> objectRequested(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WindowState& state)
{
    // The object's identifier is a 32-bit value, which a 64-bit system may hand over without its sign.
    if (message != WM_GETOBJECT || static_cast<LONG>(lParam) != OBJID_CLIENT)
        return std::nullopt;
    ClientObject* object = objectOf(window, state);
    if (!object)
        return std::nullopt;
    return System::get().lresultFromObject(__uuidof(IAccessible), wParam, object);
}

// The window goes, and its state with it; a screen reader that still holds its object keeps that.
void forget(HWND window, WindowState* state)
{
    describedWindows().erase(window);
    if (state->object)
        state->object->Release();
    delete state;
}

LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR data)
{
    auto* state = reinterpret_cast<WindowState*>(data);
    if (const std::optional<LRESULT> answer = objectRequested(window, message, wParam, lParam, *state))
        return *answer;
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, subclassProcedure, subclassId);
        forget(window, state);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A window of the program's own class, such as the drawing area, gets the program's procedure in front
// of its own instead of a subclass. A subclass of the common controls keeps its chain in a window
// property, which Wine reads from its server on every message: three round trips on each paint of the
// drawing area, a hundred times a second while the ball runs. The system's controls keep the subclass,
// which is the way to extend them.
LRESULT CALLBACK ownClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = describedWindows().find(window);
    if (found == describedWindows().end())
        return DefWindowProcW(window, message, wParam, lParam);
    WindowState* state = found->second;
    const WNDPROC previous = state->previous;
    if (const std::optional<LRESULT> answer = objectRequested(window, message, wParam, lParam, *state))
        return *answer;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        forget(window, state);
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

bool ofOwnClass(HWND window)
{
    return GetClassLongPtrW(window, GCLP_HMODULE) == reinterpret_cast<ULONG_PTR>(GetModuleHandleW(nullptr));
}

// The described windows, each with its state; all of them are the program's thread's windows.
std::map<HWND, WindowState*>& describedWindows()
{
    static std::map<HWND, WindowState*> windows;
    return windows;
}

WindowState& stateOf(HWND window)
{
    WindowState*& state = describedWindows()[window];
    if (!state) {
        state = new WindowState;
        if (ofOwnClass(window))
            state->previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ownClassProcedure)));
        else
            SetWindowSubclass(window, subclassProcedure, subclassId, reinterpret_cast<DWORD_PTR>(state));
    }
    return *state;
}

// Marks the announcement as a polite live region for UI Automation, which reads the mark from the
// system's annotations of accessible objects.
void markLiveRegion(HWND window)
{
    const System& system = System::get();
    IAccPropServices* services = nullptr;
    if (!system.coCreateInstance
        || FAILED(system.coCreateInstance(accPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, accPropServicesInterface,
                                          reinterpret_cast<void**>(&services)))
        || !services)
        return;
    VARIANT polite;
    polite.vt = VT_I4;
    polite.lVal = politeLiveSetting;
    services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), announcementChild, liveSettingProperty, polite);
    services->Release();
}

// Raises UI Automation's notification with the words; false where the system has no such
// notifications, no client of UI Automation listens, or the notification could not be raised.
bool raiseNotification(HWND window, WindowState& state, const std::wstring& words)
{
    const Notifications& notifications = Notifications::get();
    // Without a client of UI Automation, the live region tells Active Accessibility's clients.
    if (!notifications.usable() || !notifications.clientsAreListening())
        return false;
    ClientObject* object = objectOf(window, state);
    IRawElementProviderSimple* provider = nullptr;
    if (!object
        || FAILED(notifications.providerFromAccessible(object, CHILDID_SELF, providerFromAccessibleDefault, &provider))
        || !provider)
        return false;
    const System& system = System::get();
    static const std::wstring activity = L"kruhy.drawing";
    BSTR text = system.sysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
    BSTR activityId = system.sysAllocStringLen(activity.data(), static_cast<UINT>(activity.size()));
    const HRESULT result = notifications.raise(provider, notificationActionCompleted, notificationMostRecent, text,
                                               activityId);
    provider->Release();
    if (system.sysFreeString) {
        system.sysFreeString(text);
        system.sysFreeString(activityId);
    }
    return SUCCEEDED(result);
}

// Says that a property of a window's object changed; a window not yet shown has had no reader to
// tell, and its first showing tells them all.
void changed(DWORD event, HWND window, LONG child)
{
    if (IsWindowVisible(window))
        NotifyWinEvent(event, window, OBJID_CLIENT, child);
}

} // namespace

void setName(HWND window, const std::wstring& name)
{
    Description& description = *stateOf(window).description;
    description.hasName = true;
    description.name = name;
    changed(EVENT_OBJECT_NAMECHANGE, window, CHILDID_SELF);
}

void setRole(HWND window, LONG role)
{
    stateOf(window).description->role = role;
}

void setDescription(HWND window, const std::wstring& text)
{
    Description& description = *stateOf(window).description;
    if (description.hasDescription && description.description == text)
        return;
    description.hasDescription = true;
    description.description = text;
    changed(EVENT_OBJECT_DESCRIPTIONCHANGE, window, CHILDID_SELF);
}

void announce(HWND window, const std::wstring& words)
{
    WindowState& state = stateOf(window);
    Description& description = *state.description;
    const bool first = !description.announces;
    description.announces = true;
    description.announcement = words;
    setDescription(window, words);
    if (first) {
        NotifyWinEvent(EVENT_OBJECT_CREATE, window, OBJID_CLIENT, announcementChild);
        markLiveRegion(window);
    } else {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, announcementChild);
    }
    // The same words again are announced again, as the same command given twice is.
    if (!raiseNotification(window, state, words))
        NotifyWinEvent(liveRegionChanged, window, OBJID_CLIENT, announcementChild);
}

void dialogOpened(HWND dialog)
{
    NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, dialog, OBJID_WINDOW, CHILDID_SELF);
}

void dialogClosing(HWND dialog)
{
    NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, dialog, OBJID_WINDOW, CHILDID_SELF);
}

} // namespace accessibility

namespace {

// A control's caption as it shows it, in UTF-8.
std::string caption(const Control& control)
{
    const int length = GetWindowTextLengthW(control.Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(GetWindowTextW(control.Handle(), text.data(), length + 1), 0)));
    return toUtf8(text);
}

} // namespace

void describeForScreenReaders(TForm1& form)
{
    accessibility::setName(form.Image1->Handle(), toUtf16(drawingAreaName()));
    accessibility::setRole(form.Image1->Handle(), ROLE_SYSTEM_GRAPHIC);
    accessibility::setDescription(form.Image1->Handle(), toUtf16(drawingDescription(runningDrawing(form))));
    form.forEachEntry([](const TLabel& label, const TEdit& edit, const TButton& button) {
        const std::wstring name = toUtf16(entryName(caption(label), caption(button)));
        accessibility::setName(label.Handle(), name);
        accessibility::setName(edit.Handle(), name);
    });
    // Only the buttons' commands switch the drawing. The drawing area never has the focus, and screen
    // readers read a changed description only of the object with the focus, so the words are announced.
    form.setOnCommandCompleted([&form] {
        accessibility::announce(form.Image1->Handle(), toUtf16(drawingDescription(runningDrawing(form))));
    });
}
