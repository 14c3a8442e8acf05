// CompoundFile: libgsf reading and writing of the in-memory storage tree.
//
// Reading never trusts a size: a stream longer than the whole file, a
// nesting deeper than MAX_DEPTH, two elements of one name or a child that
// libgsf cannot open make the file unreadable (ERRCODE_IO_GENERAL). A read
// tree counts as whole only when libgsf handed out every element our own walk
// of the directory reaches (CompoundDirectory). Every written entry carries
// its node's class id, state bits and timestamps; a written file our walk
// cannot match to the tree is not handed out. Every GObject is owned by a
// GPtr, so no path leaks or double-frees.
//
// Invariants:
//  1. The "\1CompObj" stream never appears as a node; it is parsed into the
//     owning node's class information and written back byte for byte until
//     that changes.
#include "platform/storage/CompoundFile.h"

#include "platform/storage/CompObjStream.h"
#include "platform/storage/CompoundDirectory.h"
#include "platform/storage/ElementName.h"
#include "platform/storage/StorageNode.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DebugLog.h"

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

void toDebugLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    DebugLog(domain ? domain : "libgsf", message ? message : "");
}

// libgsf reports damaged files through GLib's log besides failing; the
// failure is what callers get, the messages go to the debug log.
void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        const auto levels =
            GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_CRITICAL |
                           G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, toDebugLog, nullptr);
    });
}

// libgsf reads in chunks it allocates; larger streams are copied piecewise.
constexpr size_t READ_CHUNK = 1 << 16;

// What reading one file shares across the storages.
struct ReadContext {
    const CompoundDirectory& dir; // entries matched by name; may be empty
    uint64_t fileSize;
    size_t elements = 0; // elements libgsf handed out
};

const StorageEntryMeta* entryOf(const ReadContext& ctx, int dirIndex, const String& name,
                                int& childIndex)
{
    childIndex = dirIndex < 0 ? -1 : ctx.dir.Find(dirIndex, name);
    return childIndex < 0 ? nullptr : &ctx.dir.Entries()[size_t(childIndex)].meta;
}

ErrCode readStorage(GsfInfile* in, StorageNode& node, ReadContext& ctx, int dirIndex, int depth)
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
        ++ctx.elements;
        const String name(rawName);
        int childIndex = -1;
        const StorageEntryMeta* meta = entryOf(ctx, dirIndex, name, childIndex);
        const bool isStorage =
            GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        if (isStorage) {
            if (node.Find(name))
                return ERRCODE_IO_GENERAL;
            auto sub = StorageNode::NewStorage(name);
            if (meta)
                sub->m_entry = *meta;
            if (ErrCode e = readStorage(GSF_INFILE(child.get()), *sub, ctx, childIndex, depth + 1))
                return e;
            node.Insert(std::move(sub));
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        if (size < 0 || uint64_t(size) > ctx.fileSize)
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
            node.m_compObjBytes = std::move(data);
            if (meta)
                node.m_compObjEntry = *meta;
            continue;
        }
        if (node.Find(name))
            return ERRCODE_IO_GENERAL;
        auto stream = StorageNode::NewStream(name);
        stream->MutableData() = std::move(data);
        if (meta)
            stream->m_entry = *meta;
        node.Insert(std::move(stream));
    }
    return ERRCODE_NONE;
}

bool writeBytes(GsfOutput* out, const std::vector<uint8_t>& data)
{
    return data.empty() || gsf_output_write(out, data.size(), data.data());
}

// The "\1CompObj" stream as read while the class information is unchanged;
// otherwise the read one with the fields this layer owns replaced.
std::vector<uint8_t> compObjBytes(const StorageNode& node)
{
    if (!node.m_classChanged && !node.m_compObjBytes.empty())
        return node.m_compObjBytes;
    CompObjStream c = CompObjStream::Read(node.m_compObjBytes).value_or(CompObjStream());
    c.classId = node.m_classId;
    c.clipFormat = node.m_clipFormat;
    c.userType = node.m_userType;
    return c.Write();
}

bool writeStorage(GsfOutfile* out, const StorageNode& node)
{
    if (node.m_hasClassInfo) {
        GPtr<GsfOutput> s(gsf_outfile_new_child(out, String(ElementName::COMPOBJ).c_str(), FALSE));
        if (!s || !writeBytes(s.get(), compObjBytes(node)) || !gsf_output_close(s.get()))
            return false;
    }
    for (const auto& child : node.Children()) {
        QK_ASSERT(child->IsStorage() || !ElementName::Equal(child->GetName(), ElementName::COMPOBJ),
                  "CompoundFile::Write", "the class information stream is never a node (1)");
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

StorageEntryMeta entryToWrite(const StorageNode& node)
{
    StorageEntryMeta meta = node.m_entry;
    if (node.IsStorage() && node.m_classChanged)
        meta.classId = node.m_classId.GetBytes();
    return meta;
}

// Gives every entry libgsf wrote the class id, state bits and timestamps of
// its node (libgsf writes none of them).
bool patchEntries(std::vector<uint8_t>& bytes, const StorageNode& root)
{
    CompoundDirectory dir;
    if (!dir.Read(bytes) || !dir.IsComplete())
        return false;
    const auto& entries = dir.Entries();
    std::vector<const StorageNode*> nodes(entries.size(), nullptr);
    nodes[0] = &root;
    CompoundDirectory::Patch(bytes, entries[0].offset, entryToWrite(root));
    for (size_t i = 1; i < entries.size(); ++i) {
        const CompoundEntry& e = entries[i];
        const StorageNode* parent = nodes[size_t(e.parent)];
        if (!parent)
            return false;
        if (e.type == CompoundDirectory::TYPE_STREAM &&
            ElementName::Equal(e.name, ElementName::COMPOBJ)) {
            CompoundDirectory::Patch(bytes, e.offset, parent->m_compObjEntry);
            continue;
        }
        const auto child = parent->Find(e.name);
        if (!child)
            return false;
        nodes[i] = child.get();
        CompoundDirectory::Patch(bytes, e.offset, entryToWrite(*child));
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
    CompoundDirectory dir;
    const bool dirRead = dir.Read(bytes);
    ReadContext ctx{dir, bytes.size()};
    if (dirRead)
        root->m_entry = dir.Entries()[0].meta;
    if (ErrCode e = readStorage(infile.get(), *root, ctx, dirRead ? 0 : -1, 0)) {
        root = StorageNode::NewStorage(String());
        return e;
    }
    // libgsf leaves out entries it cannot read; a tree that lacks any of the
    // directory's entries must not be written back as if it were whole.
    if (!dirRead || !dir.IsComplete() || ctx.elements + 1 != dir.Entries().size())
        return WARN_INCOMPLETE;
    return ERRCODE_NONE;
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
    return patchEntries(bytes, root) ? ERRCODE_NONE : ERRCODE_IO_CANTWRITE;
}

} // namespace qk
