// OSecurity: an operating-system logon of a user (PAM), kept to start
// programs as that user.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace qk {

// logonUser asks PAM (service SERVICE: without a file of that name in
// /etc/pam.d the system's "other" rules apply, normally pam_unix) to
// authenticate the user with the password and to accept the account
// (pam_acct_mgmt: expired and locked accounts are refused). On success the
// user's ids and groups are kept: OProcess starts programs under them
// (supplementary groups, then group, then user id are set in the child before
// it runs the program). Nothing is logged here and the password is never
// kept: the one copy made is the conversation's answer to PAM, which wipes it
// (and the token it keeps) before freeing it.
class OSecurity {
public:
    static constexpr const char* SERVICE = "tarvo";

    OSecurity() = default;
    OSecurity(const OSecurity&) = delete;
    OSecurity& operator=(const OSecurity&) = delete;

    // True when the user is known, the password is right and the account
    // may log on now; else false and nothing is kept.
    bool logonUser(const char* user, const char* password);

    [[nodiscard]] bool isLoggedOn() const { return m_loggedOn; }
    [[nodiscard]] const std::string& userName() const { return m_user; }
    [[nodiscard]] uid_t uid() const { return m_uid; }
    [[nodiscard]] gid_t gid() const { return m_gid; }
    [[nodiscard]] const std::string& home() const { return m_home; }
    // The user's groups, its primary group included (as initgroups sets).
    [[nodiscard]] const std::vector<gid_t>& groups() const { return m_groups; }

private:
    bool m_loggedOn = false;
    std::string m_user;
    std::string m_home;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    std::vector<gid_t> m_groups;
};

} // namespace qk
