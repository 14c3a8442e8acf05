// CompoundFile: libgsf reading and writing of the in-memory storage tree.
//
// Invariants:
//  1. Reading never trusts a size: a stream longer than the whole file, a
//     nesting deeper than MAX_DEPTH, two elements of one name or a child that
//     libgsf cannot open make the file unreadable (ERRCODE_IO_GENERAL).
//  2. Every GObject is owned by a GPtr, so no path leaks or double-frees.
//  3. The "\1CompObj" stream never appears as a node; it is parsed into, and
//     generated from, the owning node's class information.
#include "platform/storage/CompoundFile.h"

#include "platform/storage/CompObjStream.h"
#include "platform/storage/ElementName.h"
#include "platform/storage/StorageNode.h"
#include "platform/tools/Assert.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <mutex>

namespace qk {

namespace {

struct GObjectUnref {
    void operator()(void* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf reports damaged files on stderr besides failing; the failure is
// what callers get, so its messages are dropped.
void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                           G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_INFO);
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, dropMessage, nullptr);
    });
}

// libgsf reads in chunks it allocates; larger streams are copied piecewise.
constexpr size_t READ_CHUNK = 1 << 16;

ErrCode readStorage(GsfInfile* in, StorageNode& node, uint64_t fileSize, int depth)
{
    if (depth > CompoundFile::MAX_DEPTH)
        return ERRCODE_IO_GENERAL;
    if (GSF_IS_INFILE_MSOLE(in)) {
        guint8 id[16];
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), id)) {
            QkGlobalName::Bytes b;
            std::copy(id, id + 16, b.begin());
            node.m_classId = QkGlobalName::FromBytes(b);
        }
    }
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count; ++i) {
        const char* rawName = gsf_infile_name_by_index(in, i);
        GPtr<GsfInput> child(gsf_infile_child_by_index(in, i));
        if (!rawName || !child)
            return ERRCODE_IO_GENERAL;
        const String name(rawName);
        const bool isStorage =
            GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        if (isStorage) {
            if (node.Find(name))
                return ERRCODE_IO_GENERAL;
            auto sub = StorageNode::NewStorage(name);
            if (ErrCode e = readStorage(GSF_INFILE(child.get()), *sub, fileSize, depth + 1))
                return e;
            node.Insert(std::move(sub));
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        if (size < 0 || uint64_t(size) > fileSize)
            return ERRCODE_IO_GENERAL;
        std::vector<uint8_t> data(static_cast<size_t>(size));
        for (size_t done = 0; done < data.size();) {
            const size_t n = std::min(READ_CHUNK, data.size() - done);
            if (!gsf_input_read(child.get(), n, data.data() + done))
                return ERRCODE_IO_GENERAL;
            done += n;
        }
        if (ElementName::Equal(name, ElementName::COMPOBJ)) {
            if (auto c = CompObjStream::Read(data)) {
                if (node.m_classId.IsNull())
                    node.m_classId = c->classId;
                node.m_clipFormat = c->clipFormat;
                node.m_userType = c->userType;
            }
            node.m_hasClassInfo = true;
            continue;
        }
        if (node.Find(name))
            return ERRCODE_IO_GENERAL;
        auto stream = StorageNode::NewStream(name);
        stream->MutableData() = std::move(data);
        node.Insert(std::move(stream));
    }
    return ERRCODE_NONE;
}

bool writeBytes(GsfOutput* out, const std::vector<uint8_t>& data)
{
    return data.empty() || gsf_output_write(out, data.size(), data.data());
}

bool writeStorage(GsfOutfile* out, const StorageNode& node)
{
    if (node.m_hasClassInfo) {
        if (!gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out),
                                            node.m_classId.GetBytes().data()))
            return false;
        CompObjStream c;
        c.classId = node.m_classId;
        c.clipFormat = node.m_clipFormat;
        c.userType = node.m_userType;
        GPtr<GsfOutput> s(gsf_outfile_new_child(out, String(ElementName::COMPOBJ).c_str(), FALSE));
        if (!s || !writeBytes(s.get(), c.Write()) || !gsf_output_close(s.get()))
            return false;
    }
    for (const auto& child : node.Children()) {
        QK_ASSERT(child->IsStorage() || !ElementName::Equal(child->GetName(), ElementName::COMPOBJ),
                  "CompoundFile::Write", "the class information stream is never a node");
        GPtr<GsfOutput> s(gsf_outfile_new_child(out, child->GetName().c_str(), child->IsStorage()));
        if (!s)
            return false;
        const bool ok = child->IsStorage() ? writeStorage(GSF_OUTFILE(s.get()), *child)
                                           : writeBytes(s.get(), child->GetData());
        if (!gsf_output_close(s.get()) || !ok)
            return false;
    }
    return true;
}

} // namespace

ErrCode CompoundFile::Read(const std::vector<uint8_t>& bytes, std::shared_ptr<StorageNode>& root)
{
    initGsf();
    root = StorageNode::NewStorage(String());
    if (bytes.empty())
        return ERRCODE_NONE; // an empty file is an empty storage
    GPtr<GsfInput> input(gsf_input_memory_new(bytes.data(), gsf_off_t(bytes.size()), FALSE));
    GError* err = nullptr;
    GPtr<GsfInfile> infile(input ? gsf_infile_msole_new(input.get(), &err) : nullptr);
    if (err)
        g_error_free(err);
    if (!infile)
        return ERRCODE_IO_GENERAL;
    ErrCode e = readStorage(infile.get(), *root, bytes.size(), 0);
    if (e)
        root = StorageNode::NewStorage(String());
    return e;
}

ErrCode CompoundFile::Write(const StorageNode& root, std::vector<uint8_t>& bytes)
{
    initGsf();
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    GPtr<GsfOutfile> outfile(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
    if (!outfile)
        return ERRCODE_IO_CANTWRITE;
    const bool ok = writeStorage(outfile.get(), root);
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())) || !ok)
        return ERRCODE_IO_CANTWRITE;
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (size < 0 || (size > 0 && !data))
        return ERRCODE_IO_CANTWRITE;
    bytes.assign(data, data + size);
    return ERRCODE_NONE;
}

} // namespace qk
