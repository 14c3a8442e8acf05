// Application: the process's event loop and application-wide state (name,
// accelerators, user events, wait cursor, modal mode, default dialog parent).
//
// The operations are static and work as soon as a QApplication exists (a
// host may bring its own); EnsureQt() makes one when there is none. An
// application object (one per process) receives Main, user events and
// application events.
#pragma once

#include "platform/tools/International.h"
#include "platform/tools/String.h"
#include "platform/ui/ApplicationEvent.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hdl.h"

#include <cstdint>
#include <vector>

namespace qk {

class Accelerator;
class MenuBar;
class Window;

// Input classes for AnyInput.
inline constexpr uint16_t INPUT_MOUSE = 0x01;
inline constexpr uint16_t INPUT_KEYBOARD = 0x02;
inline constexpr uint16_t INPUT_PAINT = 0x04;
inline constexpr uint16_t INPUT_TIMER = 0x08;
inline constexpr uint16_t INPUT_OTHER = 0x10;
inline constexpr uint16_t INPUT_ANY = 0x1F;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null when the host made none.
    static Application* GetApp();

    // The program's work; the default runs the event loop.
    virtual int Main();
    // A user event posted with PostUserEvent(id, data). The default hands
    // id APPEVENT_USEREVENT_ID to AppEvent and deletes the event.
    virtual void UserEvent(unsigned long id, void* data);
    virtual void AppEvent(const ApplicationEvent& ev);
    [[nodiscard]] virtual bool IsMDIApp() const { return false; }

    // Makes a QApplication when none exists; false when that is impossible.
    static bool EnsureQt();
    // Runs the event loop until Quit.
    static int Execute();
    static void Quit();
    // Processes pending events once; nested calls from inside an event
    // handler of an outer Reschedule return at once.
    static void Reschedule();
    // Waits for at least one event and processes it.
    static void Yield();
    // Whether input of the given classes is pending: delivered since the
    // event loop last waited for events (and at most 100 ms ago). Timer
    // events never count.
    static bool AnyInput(uint16_t classes = INPUT_ANY);
    // Posts `hdl` (called with `data` from the event loop); the answer is an
    // id for RemoveUserEvent.
    static unsigned long PostUserEvent(Hdl hdl, void* data);
    // Posts a UserEvent(id, data) to the application object.
    static unsigned long PostUserEvent(unsigned long id, void* data);
    static void RemoveUserEvent(unsigned long eventId);
    // Delivers an application event in this process (through UserEvent).
    static void PostAppEvent(const ApplicationEvent& ev);

    static void SetAppName(const String& name);
    static String GetAppName();
    // The full path of the running program.
    static String GetAppFileName();
    // The application's language conventions; the process's locale until set.
    static void SetAppInternational(const International& intl);
    static International GetAppInternational();
    // Standard font 1 (proportional, serif), 2 (proportional, sans serif) or
    // 3 (fixed width); any other number answers font 2. Height 0.
    [[nodiscard]] static Font GetStandardFont(uint16_t which);
    static void SetAppFont(const Font& f); // height in points
    static Font GetAppFont();
    static void SetAppWindow(Window* w);
    static Window* GetAppWindow();
    // The application's menu bar (borrowed; null removes it), shown in the
    // application window when that is a WorkWindow.
    static void SetAppMenu(MenuBar* menu);
    static MenuBar* GetAppMenu();
    // Application-data slots (see platform/tools/AppData.h).
    static void* GetAppData(uint16_t slot);
    static void SetAppData(uint16_t slot, void* data);
    static void SetDefDialogParent(Window* w);
    static Window* GetDefDialogParent();

    // Wait cursor; calls nest and must balance.
    static void EnterWait();
    static void LeaveWait();
    [[nodiscard]] static bool IsWait();

    // Modal mode is on while a dialog or message box executes.
    static void EnterModalMode();
    static void LeaveModalMode();
    [[nodiscard]] static bool IsInModalMode();

    // Application-wide accelerators: the last inserted is asked first.
    static void InsertAccel(Accelerator* accel);
    static void RemoveAccel(Accelerator* accel);
    // Offers a key to the accelerators; true when one took it.
    static bool HandleAccel(uint16_t fullKeyCode);

    // Starts another program with arguments (no shell); false on failure.
    static bool StartApplication(const String& program, const std::vector<String>& args);
};

} // namespace qk
