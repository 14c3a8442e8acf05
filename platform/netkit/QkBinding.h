// QkBinding: the platform's remote binding: where remote streams get their
// internet session from.
//
// A host installs a session factory once (the help library installs its own
// when none is there); QkRemoteStream asks it for the session of each open.
// The binding is per linked copy of this library, and used from the user-
// interface thread only.
#pragma once

namespace qk {

class INetSession;

class QkBinding {
public:
    // Answers the process's session, or null when there is none; the session
    // stays owned by the factory's side.
    using SessionFactory = INetSession* (*)();

    [[nodiscard]] static bool HasSessionFactory();
    [[nodiscard]] static SessionFactory GetSessionFactory();
    // Installs `factory` (null removes it).
    static void SetSessionFactory(SessionFactory factory);
    // The factory's session, or null without factory or session.
    [[nodiscard]] static INetSession* GetSession();
};

} // namespace qk
