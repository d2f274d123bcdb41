#pragma once

class QWindow;

namespace WindowsHost {

// Attaches to the console of the parent process; when that fails and a debugger is present,
// creates a console and sends stdout/stderr there.
void attachParentConsole();

// Initialises COM for this thread as a single-threaded apartment for the life of the object.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialized = false;
};

// Makes the window's caption follow the system's light/dark app setting now and whenever the
// system colourisation changes (installs a native event filter owned by the application).
void followSystemCaptionTheme(QWindow *window);

} // namespace WindowsHost
