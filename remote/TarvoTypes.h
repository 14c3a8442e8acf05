/* TarvoTypes.h: the types a host of libtarvo sees - interface identifiers,
 * flat interface references and their vmts, argument type tables, handles.
 *
 * Plain C (C99 and C++); every width is fixed, so the layout is the same on
 * every 64-bit host. Handles are pointers to the library's objects and are
 * never looked into by a host. */
#ifndef QK_REMOTE_TARVOTYPES_H
#define QK_REMOTE_TARVOTYPES_H

#include <stdint.h>

/* ------------------------------------------------------------------ handles */
#ifdef __cplusplus
namespace qk::remote {
class OEnvironment;
class OBroker;
class OTarvoServer;
class OContext;
class ORequest;
struct OTarvoStringImpl;
struct OTarvoSeqImpl;
} // namespace qk::remote
typedef qk::remote::OEnvironment OEnvironment;
typedef qk::remote::OBroker OBroker;
typedef qk::remote::OTarvoServer OTarvoServer;
typedef qk::remote::OContext OContext;
typedef qk::remote::ORequest ORequest;
typedef qk::remote::OTarvoStringImpl OTarvoStringImpl;
typedef qk::remote::OTarvoSeqImpl OTarvoSeqImpl;
#else
typedef struct OEnvironment OEnvironment;
typedef struct OBroker OBroker;
typedef struct OTarvoServer OTarvoServer;
typedef struct OContext OContext;
typedef struct ORequest ORequest;
typedef struct OTarvoStringImpl OTarvoStringImpl;
typedef struct OTarvoSeqImpl OTarvoSeqImpl;
#endif

/* A string handle: owns or borrows one NUL-terminated text (may be null). */
typedef OTarvoStringImpl* OTarvoString;

/* ---------------------------------------------------- interface identifiers */
/* 16 bytes; two UIKs are equal when all 16 bytes are equal. On the wire a UIK
 * is a struct of five tagged values (u32, u16, u16, u32, u32). */
typedef struct _UIK {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint32_t data4;
    uint32_t data5;
} UIK;

/* ------------------------------------------------ argument type codes */
/* The u32 codes of argument type tables and sequences. */
typedef uint32_t TARVO_TypeCodes;
enum {
    TARVO_TYPE_OCTET = 1,      /* unsigned char */
    TARVO_TYPE_BYTE = 2,       /* signed char */
    TARVO_TYPE_CHAR = 3,       /* char */
    TARVO_TYPE_LONG = 4,       /* int32_t */
    TARVO_TYPE_ULONG = 5,      /* uint32_t */
    TARVO_TYPE_SHORT = 6,      /* int16_t */
    TARVO_TYPE_USHORT = 7,     /* uint16_t */
    TARVO_TYPE_INT = 8,        /* int32_t */
    TARVO_TYPE_UINT = 9,       /* uint32_t */
    TARVO_TYPE_HYPER = 10,     /* int64_t */
    TARVO_TYPE_UHYPER = 11,    /* uint64_t */
    TARVO_TYPE_FLOAT = 12,     /* float */
    TARVO_TYPE_DOUBLE = 13,    /* double */
    TARVO_TYPE_BOOLEAN = 14,   /* int, travels as 0 or 1 */
    TARVO_TYPE_ENUM = 15,      /* int, 0..65535 */
    TARVO_TYPE_STRUCT = 16,    /* the struct, through its marshal function */
    TARVO_TYPE_STRING = 17,    /* an OTarvoString handle */
    TARVO_TYPE_SEQUENCE = 18,  /* an OTarvoSeqImpl* handle */
    TARVO_TYPE_INTERFACE = 19, /* a flat interface reference, through its marshal function */
    TARVO_TYPE_CONTEXT = 20    /* uint32_t context id */
};

/* Direction bits of an argument type table entry. */
enum {
    TARVO_DIR_IN = 1, /* encoded by TARVO_marshal */
    TARVO_DIR_OUT = 2 /* decoded by TARVO_unmarshal */
};

/* Request flags (u32). */
#define TARVO_FLAG_ONEWAY 0x80000000u /* no reply is sent or awaited */
#define TARVO_FLAG_REPLY 0x40000000u
#define TARVO_FLAG_INCOMING 0x20000000u /* set locally on received requests, never sent */
#define TARVO_FLAG_RETRY 0x10000000u    /* the caller sends the same request again */

/* The context id that stands for "no reference" on the wire. */
#define TARVO_NULL_CONTEXT 0xFFFFFFFFu

/* ------------------------------------------------------- function types */
/* Marshal function of a struct, interface or sequence entry: encodes the value
 * (encode nonzero) or decodes into it (encode 0) through the request. Answers 1,
 * or 0 when the value cannot be written or the received data is unsound; a
 * failed decode leaves the value zeroed. */
typedef int (*TARVO_MarshalFunction)(void* value, ORequest* request, int encode);

/* Element init function of a sequence: create nonzero makes the element (a copy
 * of *source, or a fresh one when source is null); create 0 releases it. */
typedef void (*TARVO_InitFunction)(void* element, const void* source, int create);

/* Executes one received call on a local object: ifc is the context's
 * TARVO_Ifc*, request the ORequest*. Nonzero when the method was handled. */
typedef int (*TARVO_DispatchFunction)(void* ifc, uint16_t method, void* request);

/* One entry of an argument type table. */
typedef struct TARVO_ArgType {
    TARVO_TypeCodes code;           /* TARVO_TYPE_* */
    uint8_t direction;              /* TARVO_DIR_IN | TARVO_DIR_OUT */
    TARVO_MarshalFunction function; /* struct, interface; element marshal function
                                       of a sequence of structs, interfaces or
                                       sequences; else null */
} TARVO_ArgType;

/* ------------------------------------------------ interface references */
typedef struct XInterfaceIfc XInterfaceIfc;

/* Methods 1-3 of every interface; each takes the object word first. */
typedef struct XInterfaceVmt {
    /* Nonzero when out was filled with a reference to the asked interface. */
    int (*queryInterface)(void* object, const UIK* uik, XInterfaceIfc* out);
    int (*acquire)(void* object); /* the new reference count */
    int (*release)(void* object); /* the new reference count */
} XInterfaceVmt;

/* XFactory: XInterface plus method 4. A pointer to an XFactoryVmt is also a
 * pointer to its base. */
typedef struct XFactoryVmt {
    XInterfaceVmt base;
    /* Makes the object named *name; nonzero when out was filled. */
    int (*instancedObject)(void* object, const OTarvoString* name, XInterfaceIfc* referenceIn,
                           const UIK* uik, XInterfaceIfc* out);
} XFactoryVmt;

/* Flat interface references {object, vmt}; a null object means no reference.
 * For a proxy of a remote object the object word is the proxy OContext*. */
typedef struct TARVO_Ifc {
    void* object;
    const void* vmt;
} TARVO_Ifc;

struct XInterfaceIfc {
    void* object;
    const XInterfaceVmt* vmt;
};

typedef struct XFactoryIfc {
    void* object;
    const XFactoryVmt* vmt;
} XFactoryIfc;

#endif /* QK_REMOTE_TARVOTYPES_H */
