/* Tarvo.h: the exported C interface of libtarvo, the remote object protocol.
 *
 * A host creates an environment, registers servers and factories, creates
 * objects by name and calls them through their vmts; the generated stubs of
 * an interface build requests with the request functions below. Every
 * function checks its handles: a null environment, broker, server, request,
 * sequence or string handle does nothing and answers 0 or null, except where
 * a comment says otherwise. No function throws; failures are 0 or null.
 *
 * Calling order:
 *   1. TARVO_initialize (and TARVO_authenticate when child servers are to run
 *      as another user).
 *   2. Server: TARVO_registerSelfAsServer, TARVO_registerFactory for the self
 *      server, TARVO_createBroker, then a loop of TARVO_waitForRequest; each
 *      returned environment serves one connection: TARVO_dispatch until
 *      TARVO_hasAnyConnection answers 0, then TARVO_destroy.
 *   3. Client: TARVO_registerServer (or none: the "tarvo" profile names one),
 *      TARVO_registerFactory for local factories, TARVO_createObject, calls
 *      through the returned reference's vmt.
 *   4. A process that serves callbacks calls TARVO_dispatch regularly.
 *   5. TARVO_destroy.
 *
 * Threads: every function may be called from several host threads. Each
 * connection has a receive thread of its own; received calls run only on host
 * threads, inside TARVO_dispatch. No lock of the library is held while a call
 * runs or while a caller waits for its reply. */
#ifndef QK_REMOTE_TARVO_H
#define QK_REMOTE_TARVO_H

#include "remote/TarvoTypes.h"

#ifdef __cplusplus
#define TARVO_API extern "C" __attribute__((visibility("default")))
#else
#define TARVO_API extern __attribute__((visibility("default")))
#endif

/* ----------------------------------------------------------------- runtime */
/* New environment; flags bit 1: TARVO_dispatch runs one call per invocation,
 * else every queued call of one server. */
TARVO_API OEnvironment* TARVO_initialize(uint32_t flags);
/* Deletes the environment with its servers; 1, also for a null handle. */
TARVO_API int TARVO_destroy(OEnvironment* environment);
/* Operating-system logon of a user (PAM service "tarvo"; without
 * /etc/pam.d/tarvo the system's "other" rules apply): 1 when the user is
 * known, the password right and the account may log on now; the logon is then
 * kept, and programs that the environment (and the environments its listener
 * accepts) starts for "exe" servers run as that user, which needs the
 * privilege to change user. 0 otherwise, and no logon is kept. Nothing about
 * the attempt is logged here; the password is not kept. */
TARVO_API int TARVO_authenticate(OEnvironment* environment, const char* user, const char* password);

/* How long a two-way call waits for its reply, in milliseconds, for every
 * environment of the process from the next call on: a call whose connection
 * stays open but brings no reply fails (answers 0) after that time; 0 waits
 * without end. Default 60000, or the "ReplyTimeout" key (seconds) of the
 * "Settings" section of the "tarvo" profile. Returns 1. */
TARVO_API int TARVO_setReplyTimeout(uint32_t milliseconds);

/* ---------------------------------------------------------------- listener */
/* New listener on the URL's port (8125 when the URL has no service), bound to
 * the URL's node - loopback when the node is empty, so a listener is reachable
 * from other machines only when its URL names such an address
 * ("tarvo://0.0.0.0:9000"); with flags bit 1 on the socket inherited from the
 * parent process, served without a hello. */
TARVO_API OBroker* TARVO_createBroker(OEnvironment* environment, const char* url, uint32_t flags);
/* Blocks until a connection is accepted (its hello done); its new environment.
 * Null when the listener has no port and no inherited socket, or its inherited
 * socket was taken already. The first and last arguments are ignored. */
TARVO_API OEnvironment* TARVO_waitForRequest(void* ignored, OBroker* broker, uint32_t ignored2);
/* Deletes the listener; 1, or 0 for a null broker. */
TARVO_API int TARVO_destroyBroker(void* ignored, OBroker* broker);

/* ----------------------------------------------------------------- servers */
/* Server for a "tarvo", "exe" or "dll" URL, connected once; null on failure. */
TARVO_API OTarvoServer* TARVO_registerServer(OEnvironment* environment, const char* url);
/* The environment's self server; 0 when it already has one. */
TARVO_API OTarvoServer* TARVO_registerSelfAsServer(OEnvironment* environment);
/* Drops the server's factories and deletes it; 1, or 0 for a null argument. */
TARVO_API int TARVO_deregisterServer(OEnvironment* environment, OTarvoServer* server);
/* Accepted and without effect; always 0. */
TARVO_API int TARVO_registerServerMapping(OEnvironment* environment, const char* name,
                                          OTarvoServer* server);
/* 1 when any server of the environment is connected. */
TARVO_API int TARVO_hasAnyConnection(OEnvironment* environment);
/* Local host name of the first connected server's socket; null when none. The
 * text lives in a buffer of the calling thread until that thread's next call. */
TARVO_API const char* TARVO_getLocalHostName(OEnvironment* environment);
/* The socket (platform OStreamSocket*) the environment was accepted on, after
 * marking that connection delegated; null without a self server. */
TARVO_API void* TARVO_getSocket(OEnvironment* environment);

/* ----------------------------------------------------- dispatch and waiting */
/* Executes received calls (waits for one when wait is nonzero); nonzero when
 * calls ran. */
TARVO_API int TARVO_dispatch(OEnvironment* environment, int wait);
/* 1 when a received call waits to be executed; consumes nothing. */
TARVO_API int TARVO_isRequestPending(OEnvironment* environment);
/* wait nonzero: blocks until a call is pending, 1; else 1 when one is
 * pending. 0 when no server is connected. */
TARVO_API int TARVO_waitForPendingRequest(OEnvironment* environment, int wait);

/* ---------------------------------------------------- factories and objects */
/* 1 when registered under the name for that server; 0 when the server already
 * has a live factory under the name. */
TARVO_API int TARVO_registerFactory(OEnvironment* environment, const char* name,
                                    XFactoryIfc* factory, OTarvoServer* server);
/* Releases and removes that factory; 0 in every case. */
TARVO_API int TARVO_deregisterFactory(OEnvironment* environment, const char* name,
                                      OTarvoServer* server);
/* 1 when an object was created (reference in *out) or the connection was
 * handed to a started server; 0 when no server could create it. */
TARVO_API int TARVO_createObject(OEnvironment* environment, OTarvoServer* server, const char* name,
                                 const UIK* uik, XInterfaceIfc* out);

/* --------------------------------------------------------- interface table */
/* 1 when a new entry was made; 0 when the UIK was present (then only an empty
 * vmt or dispatch slot is filled). */
TARVO_API int TARVO_registerInterface(const UIK* uik, const XInterfaceVmt* vmt,
                                      TARVO_DispatchFunction dispatch);
TARVO_API const XInterfaceVmt* TARVO_getVmt(const UIK* uik);
TARVO_API TARVO_DispatchFunction TARVO_getDispatch(const UIK* uik);
/* 1 when the 16 bytes are equal; 0 also when either pointer is null. */
TARVO_API int TARVO_isequalUIK(const UIK* a, const UIK* b);
/* 1 when the reference's object word is null, or there is no reference;
 * takes any flat reference (TARVO_Ifc, XInterfaceIfc, XFactoryIfc). */
TARVO_API int TARVO_isNull(const void* reference);

/* ---------------------------------------------------------------- contexts */
/* New context id for a local object, bound to the request's connection; 0 for
 * a null request or reference, or when no id is left. */
TARVO_API uint32_t TARVO_createContext(TARVO_Ifc* reference, TARVO_DispatchFunction dispatch,
                                       ORequest* request);
/* With a reference: destroys the context holding that object, else the one with
 * the id; 1 when one was destroyed. The object is not released. */
TARVO_API int TARVO_destroyContext(uint32_t id, TARVO_Ifc* reference);
TARVO_API OContext* TARVO_getContext(uint32_t id);
/* New proxy for a remote id on the request's connection (not in the table). */
TARVO_API OContext* TARVO_createVirtualContext(uint32_t id, ORequest* request);
/* New proxy for a remote id on the same connection as the given context. */
TARVO_API OContext* TARVO_createRemoteContext(uint32_t id, OContext* context);

/* ---------------------------------------------------------------- requests */
/* New outgoing request to the context. */
TARVO_API ORequest* TARVO_newRequest(OContext* context, uint16_t method, uint32_t flags);
/* Encodes the entries whose direction has TARVO_DIR_IN; 1, or 0 when a value
 * cannot be encoded (a string of 65536 bytes or more, an enum beyond 16 bits,
 * a missing marshal function...). */
TARVO_API int TARVO_marshal(ORequest* request, void** args, const TARVO_ArgType* table, int count);
/* Decodes the entries whose direction has TARVO_DIR_OUT; 1, or 0 when the
 * received data is short or unsound, with that entry and the later ones zeroed. */
TARVO_API int TARVO_unmarshal(ORequest* request, void** args, const TARVO_ArgType* table,
                              int count);
/* Sends an outgoing request (a two-way call waits for its reply) or executes a
 * received one; 0 when it could not be sent or answered. */
TARVO_API int TARVO_executeRequest(ORequest* request);
/* Releases the request's buffers and frees it. */
TARVO_API void TARVO_deleteRequest(ORequest* request);
/* New request, marshal, execute, unmarshal, delete. 1 on success; 0 when any
 * step failed, with every out entry zeroed. */
TARVO_API int TARVO_request(OContext* context, uint16_t method, uint32_t flags, void** args,
                            const TARVO_ArgType* table, int count);

/* -------------------------------------------------------------- block mode */
/* One more level of block mode on the server, or on every server when null. */
TARVO_API void TARVO_enterBlockMode(OEnvironment* environment, OTarvoServer* server,
                                    uint32_t ignored);
/* One level less; at level 0 the collected block is sent. */
TARVO_API void TARVO_leaveBlockMode(OEnvironment* environment, OTarvoServer* server);
/* Sends the collected block now. */
TARVO_API void TARVO_flushBlock(OEnvironment* environment, OTarvoServer* server);

/* ------------------------------------------------------------------ strings */
/* An empty handle borrows nothing (null text). */
TARVO_API OTarvoString TARVO_newEmptyString(void);
/* A handle owning a copy of the text (null stays null). */
TARVO_API OTarvoString TARVO_newString(const char* text);
/* A handle borrowing the text, which must outlive it. */
TARVO_API OTarvoString TARVO_newConstString(const char* text);
/* A borrowed text stays borrowed (same pointer); an owned one is copied. */
TARVO_API OTarvoString TARVO_duplicateString(OTarvoString string);
/* Frees an owned text, then the handle; null is accepted. */
TARVO_API void TARVO_deleteString(OTarvoString string);
TARVO_API const char* TARVO_getString(OTarvoString string);
/* Owns a copy of the new text (the old owned text is freed afterwards). */
TARVO_API void TARVO_setString(OTarvoString string, const char* text);
/* Borrows the new text (an old owned text is freed, unless it is that text). */
TARVO_API void TARVO_setConstString(OTarvoString string, const char* text);
/* Element init function of string sequences: create 0 deletes the element's
 * handle; create with a source stores a duplicate of *source, without one a new
 * empty handle. */
TARVO_API void TARVO_initFunctionOTarvoString(void* element, const void* source, int create);

/* ---------------------------------------------------------------- sequences */
/* Lengths and element sizes are u32; length x element size must stay below
 * 2^31 bytes. A failed allocation leaves an empty sequence. */
TARVO_API OTarvoSeqImpl* TARVO_newEmptySeq(uint32_t elementSize, TARVO_TypeCodes type,
                                           TARVO_InitFunction init);
/* A sequence owning a copy of the data (elements made by init when given). */
TARVO_API OTarvoSeqImpl* TARVO_newSeq(const void* data, uint32_t elementSize, TARVO_TypeCodes type,
                                      uint32_t length, TARVO_InitFunction init);
/* A sequence borrowing the data, which must outlive it. */
TARVO_API OTarvoSeqImpl* TARVO_newConstSeq(const void* data, uint32_t elementSize,
                                           TARVO_TypeCodes type, uint32_t length,
                                           TARVO_InitFunction init);
/* Borrowed data stays borrowed (same pointer); owned data is copied. */
TARVO_API OTarvoSeqImpl* TARVO_duplicateSeq(OTarvoSeqImpl* seq);
/* Releases the elements of owned data and frees it, then the handle. */
TARVO_API void TARVO_deleteSeq(OTarvoSeqImpl* seq);
TARVO_API TARVO_TypeCodes TARVO_getTypeSeq(OTarvoSeqImpl* seq);
TARVO_API uint32_t TARVO_getEntrySizeSeq(OTarvoSeqImpl* seq);
TARVO_API uint32_t TARVO_getLengthSeq(OTarvoSeqImpl* seq);
TARVO_API void* TARVO_getPointerSeq(OTarvoSeqImpl* seq);
/* Changes the length; the sequence then owns its data (a borrowed one gets a
 * copy of the kept elements), new elements are made by init or zeroed. */
TARVO_API void TARVO_setLengthSeq(OTarvoSeqImpl* seq, uint32_t length);
/* Replaces the contents with a copy of the data. */
TARVO_API void TARVO_setSeq(OTarvoSeqImpl* seq, const void* data, uint32_t elementSize,
                            uint32_t length);
/* Replaces the contents, borrowing the data. */
TARVO_API void TARVO_setConstSeq(OTarvoSeqImpl* seq, const void* data, uint32_t elementSize,
                                 uint32_t length);

/* ------------------------------------------------- built-in interfaces */
/* XInterface (methods 1-3) and XFactory (method 4), registered in the
 * interface table while the library loads, each with its proxy vmt and its
 * dispatch function. */
TARVO_API const UIK UIK_XInterface; /* {0, 0, 0, 0, 1} */
TARVO_API const UIK UIK_XFactory;   /* {0, 0, 0, 0, 2} */

/* Vmts of native objects: the object word is an XInterfaceObject* (C++, below)
 * and each slot calls the object's operation of the same name. */
TARVO_API const XInterfaceVmt structXInterfaceVmt;
TARVO_API const XFactoryVmt structXFactoryVmt;
/* Proxy vmts: the object word is the proxy OContext*; each slot is a call. */
TARVO_API const XInterfaceVmt structXInterfaceMarshalVmt;
TARVO_API const XFactoryVmt structXFactoryMarshalVmt;

/* Marshal functions for argument type tables. */
TARVO_API int TARVO_marshalFunction_UIK(void* uik, ORequest* request, int encode);
/* A uint32_t context id of an interface result (the type comes from a UIK). */
TARVO_API int TARVO_marshalFunctionXDynInterface(void* id, ORequest* request, int encode);
/* An XInterfaceIfc: a new local context when encoding (the null reference
 * travels as TARVO_NULL_CONTEXT), a proxy reference when decoding.
 * References and who owns them:
 *  - An interface out-value (encoded by a server-side stub into its reply)
 *    is handed over: the object's method acquired it for the caller, the new
 *    context takes that reference as it is (nothing is acquired again) and
 *    the value is cleared; the peer's release of its proxy gives it back to
 *    the object. A stub that fails before encoding releases it itself.
 *  - An interface in-value (encoded into a call) stays the caller's: its
 *    context acquires a reference of its own, which the callee's release of
 *    its proxy gives back.
 *  - A decoded reference is a proxy holding one remote reference; its
 *    release (the proxy vmt's slot 3) gives it back and frees the proxy.
 *  - The creation service and the built-in stubs follow the same rule: the
 *    reference a factory's instancedObject or an object's queryInterface
 *    answers moves into the context that is sent. */
TARVO_API int TARVO_marshalFunctionXInterface(void* reference, ORequest* request, int encode);
TARVO_API int TARVO_marshalFunctionXFactory(void* reference, ORequest* request, int encode);

/* Client side: the slots of the proxy vmts (object = proxy OContext*). */
TARVO_API int TARVO_marshalMethod_XInterface_queryInterface(void* object, const UIK* uik,
                                                            XInterfaceIfc* out);
TARVO_API int TARVO_marshalMethod_XInterface_acquire(void* object);
/* Oneway; the proxy object is deleted with its last local reference. */
TARVO_API int TARVO_marshalMethod_XInterface_release(void* object);
TARVO_API int TARVO_marshalMethod_XFactory_instancedObject(void* object, const OTarvoString* name,
                                                           XInterfaceIfc* referenceIn,
                                                           const UIK* uik, XInterfaceIfc* out);

/* Server side: run one received call on the context's object (ifc =
 * TARVO_Ifc*); 1 when handled, 0 when the arguments are unsound. */
TARVO_API int TARVO_unmarshalMethod_XInterface_queryInterface(void* ifc, void* request);
TARVO_API int TARVO_unmarshalMethod_XInterface_acquire(void* ifc, void* request);
TARVO_API int TARVO_unmarshalMethod_XInterface_release(void* ifc, void* request);
TARVO_API int TARVO_unmarshalMethod_XFactory_instancedObject(void* ifc, void* request);
/* Methods 1-3 (and 4); 0 for any other method. */
TARVO_API int TARVO_Dispatch_XInterface(void* ifc, uint16_t method, void* request);
TARVO_API int TARVO_Dispatch_XFactory(void* ifc, uint16_t method, void* request);

/* The slots of the native vmts. */
TARVO_API int _XInterface_queryInterface(void* object, const UIK* uik, XInterfaceIfc* out);
TARVO_API int _XInterface_acquire(void* object);
TARVO_API int _XInterface_release(void* object);
TARVO_API int _XFactory_instancedObject(void* object, const OTarvoString* name,
                                        XInterfaceIfc* referenceIn, const UIK* uik,
                                        XInterfaceIfc* out);

#ifdef __cplusplus
namespace qk::remote {

// Base of a native object served through structXInterfaceVmt: the object word
// of its reference is the XInterfaceObject* (as void*). Exceptions never leave
// the stubs; a throwing operation answers 0.
class XInterfaceObject {
public:
    virtual int queryInterface(const UIK* uik, XInterfaceIfc* out) = 0;
    virtual int acquire() = 0;
    virtual int release() = 0;

protected:
    ~XInterfaceObject() = default;
};

// Base of a native factory served through structXFactoryVmt; its object word
// is the XInterfaceObject* of the factory (as void*).
class XFactoryObject : public XInterfaceObject {
public:
    virtual int instancedObject(const OTarvoString* name, XInterfaceIfc* referenceIn,
                                const UIK* uik, XInterfaceIfc* out) = 0;

protected:
    ~XFactoryObject() = default;
};

} // namespace qk::remote
#endif

#endif /* QK_REMOTE_TARVO_H */
