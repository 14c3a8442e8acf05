// OSecurity: PAM authentication and account check, then the user's ids and
// groups from the password and group databases.
#include "platform/os/OSecurity.h"

#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <string.h>
#include <unistd.h>

namespace qk {

namespace {

// Answers PAM's hidden prompts with the password; visible prompts (a user
// name asked again) with nothing, and messages are dropped. Responses are
// malloc'ed: PAM frees them, after wiping the one that holds the password.
int converse(int count, const pam_message** messages, pam_response** responses, void* data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    auto* out = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!out)
        return PAM_BUF_ERR;
    const char* password = static_cast<const char*>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) {
            out[i].resp = strdup(password);
            if (!out[i].resp) {
                for (int j = 0; j < i; ++j) {
                    if (out[j].resp) {
                        explicit_bzero(out[j].resp, std::strlen(out[j].resp));
                        std::free(out[j].resp);
                    }
                }
                std::free(out);
                return PAM_BUF_ERR;
            }
        }
    }
    *responses = out;
    return PAM_SUCCESS;
}

} // namespace

bool OSecurity::logonUser(const char* user, const char* password)
{
    m_loggedOn = false;
    m_groups.clear();
    if (!user || !*user || !password)
        return false;
    pam_conv conversation{converse, const_cast<char*>(password)};
    pam_handle_t* pam = nullptr;
    if (pam_start(SERVICE, user, &conversation, &pam) != PAM_SUCCESS)
        return false;
    int r = pam_authenticate(pam, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (r == PAM_SUCCESS)
        r = pam_acct_mgmt(pam, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    pam_end(pam, r);
    if (r != PAM_SUCCESS)
        return false;

    // The account as the system knows it now.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwnam_r(user, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return false;
    m_user = found->pw_name;
    m_home = found->pw_dir ? found->pw_dir : "";
    m_uid = found->pw_uid;
    m_gid = found->pw_gid;
    int count = 16;
    std::vector<gid_t> groups(16);
    while (getgrouplist(m_user.c_str(), m_gid, groups.data(), &count) < 0) {
        if (count <= int(groups.size()))
            count = int(groups.size()) * 2;
        groups.resize(size_t(count));
    }
    groups.resize(size_t(count));
    m_groups = std::move(groups);
    m_loggedOn = true;
    return true;
}

} // namespace qk
