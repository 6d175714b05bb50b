/*
 * Sorts queued commands, walks them starting from queue 0 and draws runs of triangles in shared
 * batches. Queues hold raw pointers, so a command must stay alive until render() or clean() has
 * emptied them. During the walk triangle commands only pile up; a full buffer, a custom command, a
 * group command or the end of the walk flushes them. A flush transforms the vertices on the CPU,
 * merges neighbours with equal material, appends the data to a streamed GL buffer and draws it.
 * clear() and the flush share _blackFramebuffer, which lets one quad skip blending.
 */
#include "renderer/Renderer.h"

#include <algorithm>

#include "2d/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/GL.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

// ---------------------------------------------------------------- queue

void RenderQueue::push_back(RenderCommand* command) {
    float z = command->getGlobalOrder();
    // A NaN order fails both tests and lands in the zero group, which is not sorted, so it does
    // not reach the comparison in sort().
    if (z < 0) {
        _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0) {
        _commands[GLOBALZ_POS].push_back(command);
    } else {
        _commands[GLOBALZ_ZERO].push_back(command);
    }
}

bool RenderQueue::popBackIf(RenderCommand* command) {
    float z = command->getGlobalOrder();
    // The group is worked out again from the order the command has now, so a command whose order
    // changed sign since push_back() is looked for in the wrong group and not found.
    auto& queue = _commands[z < 0 ? GLOBALZ_NEG : z > 0 ? GLOBALZ_POS : GLOBALZ_ZERO];
    if (queue.empty() || queue.back() != command) return false;
    queue.pop_back();
    return true;
}

ssize_t RenderQueue::size() const {
    ssize_t n = 0;
    for (const auto& q : _commands)
        n += static_cast<ssize_t>(q.size());
    return n;
}

void RenderQueue::sort() {
    auto byZ = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    // The zero group is left out: its keys are all equal, so the order of arrival already is the
    // sorted order.
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byZ);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byZ);
}

void RenderQueue::clear() {
    // The vectors keep their capacity, so refilling them next frame needs few or no allocations.
    for (auto& q : _commands)
        q.clear();
}

// ---------------------------------------------------------------- group commands

namespace {
// Queue ids of group commands are reused once their command goes away.
std::vector<int>& freeQueueIds() {
    static std::vector<int> ids;
    return ids;
}
} // namespace

// Takes a recycled queue id if there is one and makes a new queue otherwise. Renderer has no way
// to remove a queue, so without recycling _renderGroups would grow with each group command made.
GroupCommand::GroupCommand() {
    _type = Type::GROUP_COMMAND;
    auto& ids = freeQueueIds();
    if (!ids.empty()) {
        _renderQueueID = ids.back();
        ids.pop_back();
    } else {
        _renderQueueID = Renderer::getInstance()->createRenderQueue();
    }
}

GroupCommand::~GroupCommand() {
    freeQueueIds().push_back(_renderQueueID);
}

void GroupCommand::init(float globalOrder) {
    // The identity matrix does no harm: the commands inside the group carry their own model-view
    // matrices.
    RenderCommand::init(globalOrder, Mat4::IDENTITY, 0);
}

// ---------------------------------------------------------------- triangles and quads

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags) {
    RenderCommand::init(globalOrder, mv, flags);
    _texture = texture;
    _textureID = 0;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _triangles = triangles;
    // Drops an incomplete last triangle: 8 indices become 6. In a batch the indices of several
    // commands follow each other, so a leftover one would shift the triangles of all that come
    // after.
    if (_triangles.indexCount % 3 != 0) _triangles.indexCount -= _triangles.indexCount % 3;
}

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags) {
    // The texture overload sets _textureID to 0, so the id must be stored after this call.
    init(globalOrder, static_cast<Texture2D*>(nullptr), glProgramState, blendType, triangles, mv, flags);
    _textureID = textureID;
}

GLuint TrianglesCommand::resolveTextureName() const {
    // A texture object wins over a plain id. Its getName() may upload the pixels on first use, so
    // this can issue GL calls and bind a texture.
    return _texture ? _texture->getName() : _textureID;
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(resolveTextureName());
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(Mat4::IDENTITY);
}

QuadCommand::QuadCommand() {
    _type = Type::QUAD_COMMAND;
}

unsigned short* QuadCommand::quadIndices(ssize_t quadCount) {
    CC_UNUSED_PARAM(quadCount);
    // Made once for the most quads a command takes: commands queued earlier in the frame keep pointing
    // into this buffer, so it must never move.
    static std::vector<unsigned short> indices = [] {
        // 65536 / 4 gives 16384 quads. The last one starts at vertex 65532 and ends at 65535, the
        // largest value an unsigned short holds.
        const size_t maxQuads = Renderer::VBO_SIZE / 4;
        std::vector<unsigned short> all(maxQuads * 6);
        for (size_t i = 0; i < maxQuads; ++i) {
            auto base = static_cast<unsigned short>(i * 4);
            unsigned short* q = &all[i * 6];
            // Quad 1 gets 4 5 6 and 7 6 5: two triangles that share the edge between its second
            // and third vertex.
            q[0] = base;
            q[1] = static_cast<unsigned short>(base + 1);
            q[2] = static_cast<unsigned short>(base + 2);
            q[3] = static_cast<unsigned short>(base + 3);
            q[4] = static_cast<unsigned short>(base + 2);
            q[5] = static_cast<unsigned short>(base + 1);
        }
        return all;
    }();
    return indices.data();
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t flags) {
    const ssize_t maxQuads = Renderer::VBO_SIZE / 4;
    if (quadCount > maxQuads) {
        log("QuadCommand: %zd quads in one command, drawing the first %zd", quadCount, maxQuads);
        quadCount = maxQuads;
    }
    // A count of 0 leaves the command without vertices, and queueTriangles() then skips it.
    if (quadCount < 0 || !quads) quadCount = 0;
    _quadCount = quadCount;
    Triangles t;
    // A quad is four vertices in a row, so the array can be read as plain vertices: 3 quads give
    // 12 vertices and 18 indices.
    t.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    t.vertCount = static_cast<int>(quadCount * 4);
    // The shared pointer matters beyond its contents: drawBatchedTriangles() compares it to
    // recognise commands that can use the index buffer already in the GL.
    t.indices = quadIndices(quadCount);
    t.indexCount = static_cast<int>(quadCount * 6);
    TrianglesCommand::init(globalOrder, texture, glProgramState, blendType, t, mv, flags);
    // batchBlend() relies on this type to know that the vertices form quads.
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t flags) {
    init(globalOrder, static_cast<Texture2D*>(nullptr), glProgramState, blendType, quads, quadCount, mv,
         flags);
    // Must follow init(), which resets the id to 0.
    _textureID = textureID;
}

// ---------------------------------------------------------------- renderer

namespace {
// Each buffer has room for the largest flush queueTriangles() lets through, so a flush fits
// whenever its buffer starts again at 0.
const GLsizeiptr kVertexBufferBytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F)) * Renderer::VBO_SIZE;
const GLsizeiptr kIndexBufferBytes = static_cast<GLsizeiptr>(sizeof(unsigned short)) * Renderer::INDEX_VBO_SIZE;
} // namespace


Renderer* Renderer::getInstance() {
    static Renderer* s_renderer = new Renderer();
    return s_renderer;
}

Renderer::Renderer() {
    // Queue 0 is the main queue and the bottom of the group stack. It must exist before any
    // createRenderQueue() call, so that groups get ids from 1 up.
    _renderGroups.emplace_back();
    _commandGroupStack.push_back(0);
    _verts.resize(VBO_SIZE);
    _indices.resize(INDEX_VBO_SIZE);
}

Renderer::~Renderer() {
    if (_glViewAssigned && GL::isContextReady()) glDeleteBuffers(kBufferCount, _buffersVBO);
}

void Renderer::initGLView() {
    if (!GL::isContextReady()) return;
    glGenBuffers(kBufferCount, _buffersVBO);
    // Quad indices never change: they go to the GL once.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[kQuadIndexBuffer]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * INDEX_VBO_SIZE),
                 QuadCommand::quadIndices(VBO_SIZE / 4), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // A capacity of 0 makes the first append() allocate the storage.
    _vertexStream = StreamBuffer{_buffersVBO[kVertexBuffer], kVertexBufferBytes, 0, 0};
    _indexStream = StreamBuffer{_buffersVBO[kIndexBuffer], kIndexBufferBytes, 0, 0};
    _glViewAssigned = true;
}

void Renderer::addCommand(RenderCommand* command) {
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
    // Null commands and unknown ids are ignored without a message; the command is then simply not
    // drawn.
    if (!command || renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) return;
    _renderGroups[renderQueueID].push_back(command);
}

bool Renderer::removeLastCommand(RenderCommand* command, int renderQueueID) {
    if (!command || renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) return false;
    return _renderGroups[renderQueueID].popBackIf(command);
}

void Renderer::pushGroup(int renderQueueID) {
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup() {
    // The main queue stays at the bottom whatever the callers do.
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue() {
    _renderGroups.emplace_back();
    // The id is the index in _renderGroups and stays valid because queues are not removed.
    return static_cast<int>(_renderGroups.size()) - 1;
}

ssize_t Renderer::getQueuedCommandCount() const {
    ssize_t n = 0;
    for (const auto& q : _renderGroups)
        n += q.size();
    return n;
}

ssize_t Renderer::getQueuedCommandCount(int renderQueueID) const {
    if (renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) return 0;
    return _renderGroups[renderQueueID].size();
}

void Renderer::clean() {
    for (auto& q : _renderGroups)
        q.clear();
    // These point to the same commands as the queues, so they have to be dropped together with
    // them.
    _queuedTriangles.clear();
    _queuedVertexCount = _queuedIndexCount = 0;
}

void Renderer::render() {
    // A custom command that calls render() gets no nested run, which would sort and empty the
    // queues while the outer walk still reads them.
    if (_isRendering) return;
    // Counted before the context test, so a run that only drops the commands counts too.
    ++_renderCount;
    if (!GL::isContextReady()) {
        clean();
        return;
    }
    if (!_glViewAssigned) initGLView();
    _isRendering = true;
    // All queues are sorted up front, groups included. Commands added during the walk come after
    // this and stay where they were appended.
    for (auto& q : _renderGroups)
        q.sort();
    visitRenderQueue(_renderGroups[0]);
    // Draws the triangles still piled up at the end of the walk; clean() would otherwise discard
    // them.
    flush();
    _isRendering = false;
    clean();
}

void Renderer::visitRenderQueue(RenderQueue& queue) {
    for (int g = 0; g < RenderQueue::QUEUE_COUNT; ++g) {
        const auto& sub = queue.getSubQueue(static_cast<RenderQueue::QUEUE_GROUP>(g));
        // By index: a custom command may add commands while this runs.
        for (size_t i = 0; i < sub.size(); ++i)
            processRenderCommand(sub[i]);
    }
}

void Renderer::processRenderCommand(RenderCommand* command) {
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND:
    case RenderCommand::Type::QUAD_COMMAND:
        queueTriangles(static_cast<TrianglesCommand*>(command));
        break;
    case RenderCommand::Type::CUSTOM_COMMAND: {
        // Triangles queued earlier must reach the GL first, or they would be drawn over what the
        // custom command draws.
        flush();
        auto* custom = static_cast<CustomCommand*>(command);
        // Tested after the flush, so that earlier triangles can still use the black background,
        // and before execute(), which may bind another framebuffer.
        if (_blackFramebuffer >= 0 && !custom->drawsNothing && boundFramebuffer() == _blackFramebuffer)
            _blackFramebuffer = -1; // it may draw there
        custom->execute();
        // Custom code may change any state: forget what the cache knows, restore the blend equation.
        GL::invalidateStateCache();
        glBlendEquation(GL_FUNC_ADD);
        break;
    }
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // Id 0 is refused because it would walk the main queue again from inside itself. There is
        // no flush after the group, so its last triangles can share a batch with what follows.
        if (id > 0 && id < static_cast<int>(_renderGroups.size())) visitRenderQueue(_renderGroups[id]);
        break;
    }
    default:
        break;
    }
}

// Only notes the command and adds up its sizes; vertices and indices are read at the next flush
// and must stay valid until then.
void Renderer::queueTriangles(TrianglesCommand* command) {
    int vc = command->getVertexCount();
    int ic = command->getIndexCount();
    if (vc <= 0 || ic <= 0 || !command->getVertices() || !command->getIndices()) return;
    if (vc > VBO_SIZE || ic > INDEX_VBO_SIZE) {
        log("Renderer: a command with %d vertices is too large to draw", vc);
        return;
    }
    // Keeps a flush within the 16-bit index range and the size of _verts and _indices. With 60000
    // vertices queued, a command of 8000 would make 68000, so the 60000 are drawn first and the
    // 8000 start a new flush.
    if (_queuedVertexCount + vc > VBO_SIZE || _queuedIndexCount + ic > INDEX_VBO_SIZE) flush();
    _queuedTriangles.push_back(command);
    _queuedVertexCount += vc;
    _queuedIndexCount += ic;
}

void Renderer::flush() {
    if (!_queuedTriangles.empty()) drawBatchedTriangles();
    _queuedTriangles.clear();
    _queuedVertexCount = _queuedIndexCount = 0;
}

// Leaves the buffer bound to the target, which the attribute pointers and draw calls that follow
// depend on.
std::ptrdiff_t Renderer::StreamBuffer::append(unsigned target, std::ptrdiff_t bytes, const void* data) {
    glBindBuffer(target, name);
    // Each flush goes after the last one in the same storage: what draws of this frame still read is never
    // written over. Only a flush that no longer fits gives the buffer new storage and starts again at 0.
    if (used + bytes > capacity || capacity == 0) {
        // Passing no data gives the buffer fresh storage under the same name; draws already issued
        // keep the old contents.
        glBufferData(target, size, nullptr, GL_STREAM_DRAW);
        capacity = size;
        used = 0;
    }
    // Taken before used moves on. 100 bytes put at offset 0 raise used to 112, where the next
    // flush begins.
    const std::ptrdiff_t offset = used;
    glBufferSubData(target, offset, bytes, data);
    // Kept aligned for the vertex fetch.
    used += (bytes + 15) & ~static_cast<std::ptrdiff_t>(15);
    return offset;
}

void Renderer::drawBatchedTriangles() {
    // Whole quads draw with the quad indices already in the GL; any other triangles in the flush make it
    // upload indices of its own.
    const unsigned short* quadIndices = QuadCommand::quadIndices(0);
    bool quadsOnly = true;
    for (const TrianglesCommand* cmd : _queuedTriangles) {
        const int vc = cmd->getVertexCount();
        // The fixed indices fit only if each command starts on a whole quad and uses all of its
        // quads, which keeps iOut equal to vOut / 4 * 6. After a command of 2 quads the next one
        // starts at index 12, where the buffer holds 8 9 10 11 10 9, exactly its own vertices.
        quadsOnly = quadsOnly && cmd->getIndices() == quadIndices && vc % 4 == 0 &&
                    cmd->getIndexCount() == vc / 4 * 6;
    }

    _batches.clear();
    int vOut = 0, iOut = 0;
    for (TrianglesCommand* cmd : _queuedTriangles) {
        const V3F_C4B_T2F* src = cmd->getVertices();
        const int vc = cmd->getVertexCount();
        const int ic = cmd->getIndexCount();
        const float* m = cmd->getModelView().m;
        V3F_C4B_T2F* dst = &_verts[vOut];
        for (int v = 0; v < vc; ++v) {
            const Vec3& p = src[v].vertices;
            // Commands with different model-view matrices can share a draw call because their
            // vertices are transformed here. The matrix is column-major, with the translation in
            // m[12] to m[14].
            dst[v].vertices.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
            dst[v].vertices.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
            dst[v].vertices.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
            dst[v].colors = src[v].colors;
            dst[v].texCoords = src[v].texCoords;
        }
        if (!quadsOnly) {
            const unsigned short* idx = cmd->getIndices();
            unsigned short* iDst = &_indices[iOut];
            for (int i = 0; i < ic; ++i) {
                // An index past the command's own vertices would read another command's: clamp it.
                unsigned short k = idx[i] < vc ? idx[i] : 0;
                // Indices count from the command's own first vertex, so they move up by the
                // vertices copied before it. The sum stays within 65535 because a flush holds at
                // most VBO_SIZE vertices.
                iDst[i] = static_cast<unsigned short>(k + vOut);
            }
        }
        // Resolving the name here makes any first-time texture upload happen before the draw loop
        // starts.
        GLuint tex = cmd->resolveTextureName();
        Batch* last = _batches.empty() ? nullptr : &_batches.back();
        // Only the batch just before is a candidate: joining an earlier one would change the
        // drawing order. Either command can refuse to be merged through its skip flag.
        if (last && !cmd->isSkipBatching() && !last->cmd->isSkipBatching() && last->texture == tex &&
            last->cmd->getGLProgramState() == cmd->getGLProgramState() &&
            last->cmd->getBlendType() == cmd->getBlendType()) {
            // Enough to extend the batch, since the indices of this command directly follow those
            // of the last one.
            last->indexCount += ic;
        } else {
            _batches.push_back({cmd, tex, iOut, ic, vOut});
        }
        vOut += vc;
        iOut += ic;
    }

    const size_t vertexBase = static_cast<size_t>(
        _vertexStream.append(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * vOut), _verts.data()));
    // Stays 0 for quads: their index buffer is read from its start in each flush, and the vertex
    // base in the attribute pointers selects the right data.
    size_t indexBase = 0;
    if (quadsOnly) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[kQuadIndexBuffer]);
    } else {
        indexBase = static_cast<size_t>(_indexStream.append(
            GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * iOut), _indices.data()));
    }
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    // With a buffer bound to GL_ARRAY_BUFFER the pointer argument is a byte offset. Adding
    // vertexBase makes index 0 mean the first vertex of this flush.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(vertexBase + offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(vertexBase + offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(vertexBase + offsetof(V3F_C4B_T2F, texCoords)));

    // Read once before the loop, because the answer holds for the first batch only.
    const bool onBlack = _blackFramebuffer >= 0 && boundFramebuffer() == _blackFramebuffer;
    GLProgramState* applied = nullptr;
    for (const Batch& b : _batches) {
        // Within one flush nothing else touches the program: apply a state once until it changes.
        GLProgramState* state = b.cmd->getGLProgramState();
        if (state != applied) {
            // The identity matrix is passed because the vertices already have their model-view
            // transform applied.
            if (state) state->apply(Mat4::IDENTITY);
            applied = state;
        }
        GL::bindTexture2D(b.texture);
        // Later batches may lie over the first one, so they must keep their own blending.
        const BlendFunc blend = onBlack && &b == &_batches.front()
                                    ? batchBlend(b.cmd, b.indexCount, &_verts[static_cast<size_t>(b.vertexOffset)])
                                    : b.cmd->getBlendType();
        GL::blendFunc(blend.src, blend.dst);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(indexBase + sizeof(unsigned short) * static_cast<size_t>(b.indexOffset)));
        ++_drawnBatches;
        // Counts indices, not distinct vertices: one quad adds 6.
        _drawnVertices += b.indexCount;
    }
    if (onBlack) {
        // The framebuffer now has something drawn on it, so the shortcut is off until the next
        // clear().
        _blackFramebuffer = -1;
        // Custom code after this may set a blend function and count on blending being on, as it always is
        // but for that one quad.
        const BlendFunc& last = _batches.back().cmd->getBlendType();
        GL::blendFunc(last.src, last.dst);
    }
    // Custom commands may draw from client memory: leave no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::clear() {
    if (!GL::isContextReady()) return;
    // glClear obeys the write masks: with depth writes off or stencil bits masked, old values
    // would survive the clear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Alpha plays no part: only the colour channels decide whether premultiplied blending leaves
    // the source colour unchanged.
    const bool black = _clearColor.r == 0.0f && _clearColor.g == 0.0f && _clearColor.b == 0.0f;
    _blackFramebuffer = black ? boundFramebuffer() : -1;
}

GLint Renderer::boundFramebuffer() {
    // 0 is the GL's name for the default framebuffer, so _blackFramebuffer uses -1 for none.
    GLint name = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

BlendFunc Renderer::batchBlend(const TrianglesCommand* cmd, int indexCount, const V3F_C4B_T2F* verts) {
    const BlendFunc& blend = cmd->getBlendType();
    // Premultiplied colour over black: the result is the colour itself. Only for one quad, whose two
    // triangles don't overlap: a second quad could lie over the first and blend with it.
    if (!(blend == BlendFunc::ALPHA_PREMULTIPLIED) || cmd->getType() != RenderCommand::Type::QUAD_COMMAND ||
        indexCount != 6)
        return blend;
    // The quad's triangles (0, 1, 2) and (3, 2, 1) share the edge 1-2: they overlap unless 0 and 3 lie on
    // either side of it.
    const Vec3& a = verts[1].vertices;
    const Vec3& b = verts[2].vertices;
    // The sign tells on which side of the line from a to b a point lies. For a unit square with a
    // = (0, 0) and b = (1, 1), vertex 0 at (0, 1) gives 1 and vertex 3 at (1, 0) gives -1; the
    // product is negative, so blending is turned off.
    auto side = [&](const Vec3& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    if (side(verts[0].vertices) * side(verts[3].vertices) > 0.0f) return blend;
    return BlendFunc::DISABLE;
}

void Renderer::setDepthTest(bool enable) {
    if (!GL::isContextReady()) return;
    if (enable) {
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a later node at the same depth draw over an earlier one, as flat
        // nodes in drawing order need.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    // Only the scene's default camera culls: other cameras (and drawing outside a scene's draw) may look
    // anywhere.
    const Camera* camera = Camera::getVisitingCamera();
    if (!_cullingEnabled || !camera || camera != Camera::getDefaultCamera()) return true;
    // The node's corners through the current projection: visible when their box meets the clip area.
    Mat4 mvp = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    const float xs[2] = {0.0f, size.width}, ys[2] = {0.0f, size.height};
    // The starting values lie outside the -1 to 1 clip range on the opposite side, so they cannot
    // make a hidden node pass: with all corners at x = 3, minX stays 2 and the node is culled.
    float minX = 2, maxX = -2, minY = 2, maxY = -2;
    for (float x : xs) {
        for (float y : ys) {
            Vec4 clip = mvp * Vec4(x, y, 0.0f, 1.0f);
            if (clip.w <= 0.0f) return true; // behind the eye: leave it to GL
            float nx = clip.x / clip.w, ny = clip.y / clip.w;
            minX = std::min(minX, nx), maxX = std::max(maxX, nx);
            minY = std::min(minY, ny), maxY = std::max(maxY, ny);
        }
    }
    // This compares bounding boxes, so a rotated node near a screen corner may count as visible
    // though no pixel of it shows.
    return maxX >= -1.0f && minX <= 1.0f && maxY >= -1.0f && minY <= 1.0f;
}

NS_CC_END
