// The render queue. Nodes add commands while they are visited; render() sorts and executes them and
// empties the queue. Commands sort by global z: those below zero first (stable by z), then those at zero
// in the order they came, then those above zero (stable by z). Triangle and quad commands that share
// texture, program state and blend function are drawn together in one call.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

NS_CC_BEGIN

class TrianglesCommand;
class GroupCommand;

class RenderQueue {
public:
    enum QUEUE_GROUP { GLOBALZ_NEG = 0, GLOBALZ_ZERO = 1, GLOBALZ_POS = 2, QUEUE_COUNT = 3 };

    void push_back(RenderCommand* command);
    // Takes the command off the end of its sub-queue; false (nothing changes) when it is not last there.
    bool popBackIf(RenderCommand* command);
    ssize_t size() const;
    void sort();
    void clear();
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
};

class Renderer {
public:
    // Vertices one draw call can take (indices are 16-bit).
    static const int VBO_SIZE = 65536;
    static const int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;

    Renderer();
    ~Renderer();

    // The renderer the director draws with.
    static Renderer* getInstance();

    // Makes the GL buffers in the current context; a view calls it when it has made its context (render()
    // does when no view has). Buffers made in an earlier context are left to that context.
    void initGLView();

    // Adds to the queue on top of the group stack, or to the queue given.
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueID);
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();

    // Executes and empties every queue. Without a GL context the commands are dropped unexecuted.
    void render();
    // How many times render() has run: commands queued since the last run still wait in the queues.
    unsigned getRenderCount() const { return _renderCount; }
    // Takes the command off the end of the queue; false when it is not the last command queued there.
    bool removeLastCommand(RenderCommand* command, int renderQueueID);
    // Empties every queue without executing anything.
    void clean();
    // Clears the current framebuffer with the clear colour (colour, depth and stencil). When the clear
    // colour is black, the first quad drawn on it with premultiplied blending is drawn without blending:
    // blended over black it would give its own colour all the same, and the GL can then write its pixels
    // without reading what lies under them. (Only the framebuffer's alpha, which a window doesn't show,
    // then keeps the quad's alpha rather than the clear's.)
    void clear();
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setDepthTest(bool enable);

    // Statistics since the last clearDrawStats().
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

    // Whether a node of this size under this model-view can be seen through the current projection.
    // Nodes are culled only while the running scene's default camera draws.
    bool checkVisibility(const Mat4& transform, const Size& size);
    void setCullingEnabled(bool enabled) { _cullingEnabled = enabled; }
    bool isCullingEnabled() const { return _cullingEnabled; }

    bool isRendering() const { return _isRendering; }
    ssize_t getQueuedCommandCount() const;
    // Commands waiting in one queue (0 for an unknown id); the queue commands are added to now.
    ssize_t getQueuedCommandCount(int renderQueueID) const;
    int getCurrentRenderQueue() const { return _commandGroupStack.back(); }

protected:
    void visitRenderQueue(RenderQueue& queue);
    void processRenderCommand(RenderCommand* command);
    void queueTriangles(TrianglesCommand* command);
    void flush();
    void drawBatchedTriangles();
    // The blending a batch is drawn with (see clear()); the batch's first command is cmd.
    static BlendFunc batchBlend(const TrianglesCommand* cmd, int indexCount, const V3F_C4B_T2F* verts);
    static GLint boundFramebuffer();

    std::deque<RenderQueue> _renderGroups; // a deque: queues made while rendering move nothing
    std::vector<int> _commandGroupStack;

    std::vector<TrianglesCommand*> _queuedTriangles;
    int _queuedVertexCount = 0;
    int _queuedIndexCount = 0;
    // A flush's vertices in eye space and, unless it holds only quads, its indices; both go to the GL
    // after the previous flush's in the same buffer (see StreamBuffer). Quads take the quad indices, which
    // go to the GL once.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<unsigned short> _indices;
    struct Batch {
        TrianglesCommand* cmd;
        GLuint texture;
        int indexOffset;
        int indexCount;
        int vertexOffset;
    };
    std::vector<Batch> _batches;

    enum { kVertexBuffer, kIndexBuffer, kQuadIndexBuffer, kBufferCount };
    GLuint _buffersVBO[kBufferCount] = {};
    // A GL buffer filled flush after flush; it gets new storage only when a flush no longer fits.
    struct StreamBuffer {
        GLuint name;
        std::ptrdiff_t size;     // the storage a new start gets, in bytes
        std::ptrdiff_t capacity; // the storage it has (0: none yet)
        std::ptrdiff_t used;
        // Binds the buffer and puts the bytes after what it holds; returns their offset.
        std::ptrdiff_t append(unsigned target, std::ptrdiff_t bytes, const void* data);
    };
    StreamBuffer _vertexStream{0, 0, 0, 0};
    StreamBuffer _indexStream{0, 0, 0, 0};
    bool _glViewAssigned = false;

    Color4F _clearColor = Color4F(0, 0, 0, 0);
    // The framebuffer clear() left black with nothing drawn on it since, or -1.
    GLint _blackFramebuffer = -1;
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    bool _isRendering = false;
    bool _cullingEnabled = true;
    unsigned _renderCount = 0;
};

NS_CC_END
