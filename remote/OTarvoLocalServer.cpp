// OTarvoLocalServer: the hand-over of an accepted connection.
//
// Order (so that no frame of the client is read by two processes): the
// receive thread of the connection is stopped at a frame boundary, then the
// program is started with the socket; the caller's creation request is then
// answered with the retry flag, which releases the connection here, and the
// client sends its request again - to the program, which serves the socket
// without a hello (OBroker on an inherited socket). When the program does
// not start, receiving resumes and the search goes on.
//
// The URL's resource is the program's argument text, split at blanks; each
// "|NAME=VALUE" piece after it sets an environment variable of the program:
// "exe:///usr/bin/calc -q|LANG=C" runs /usr/bin/calc with "-q" and LANG=C.
#include "remote/OTarvoLocalServer.h"

#include "platform/os/OProcess.h"
#include "platform/os/OSecurity.h"
#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"
#include "remote/OEnvironment.h"
#include "remote/OUrl.h"

namespace qk::remote {

OTarvoLocalServer::OTarvoLocalServer(const char* url, OEnvironment& environment)
    : OTarvoServer(environment, url)
{
}

int OTarvoLocalServer::createInstance(const char* /*name*/, const UIK& /*uik*/,
                                      XInterfaceIfc& /*out*/)
{
    const OUrl url(m_name);
    if (!*url.getNode())
        return NOT_HERE;
    const std::shared_ptr<OConnectionBroker> broker = m_environment.getSelfBroker();
    if (!broker || !broker->setConnectionDelegated())
        return NOT_HERE;

    const std::string resource = url.getResource();
    const size_t bar = resource.find('|');
    OProcess process(url.getNode(), OProcess::splitArguments(resource.substr(0, bar)));
    for (size_t at = bar; at != std::string::npos;) {
        const size_t next = resource.find('|', at + 1);
        const std::string piece = resource.substr(at + 1, next - at - 1);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0)
            process.addEnviroment(piece.substr(0, equals), piece.substr(equals + 1));
        at = next;
    }
    process.provideIOResource(broker->channel().socket().fd());
    // As the environment's logged-on user when there is one.
    const std::shared_ptr<const OSecurity> security = m_environment.getSecurity();
    if (!process.execute(0, security.get())) {
        broker->cancelDelegation();
        return NOT_HERE;
    }
    return HANDED_OVER;
}

} // namespace qk::remote
