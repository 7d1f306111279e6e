#pragma once
// The OpenGL ES 1.1 entry points a renderer calls, as a table (gfx::GLContext::functions()): a context drawn
// in this process gives the GL library's own, a context drawn in a helper process gives ones that pass each
// call on to it. The members have GL's own types spelled in C (GLenum and GLuint: unsigned, GLsizei: int,
// GLsizeiptr: long, GLfloat: float), so this header needs no GL header and the library's functions fit as
// they are.

namespace gfx {

// Calls whose arguments are all numbers (a vertex-array pointer is an offset into the bound buffer).
#define ZM_GL_NUMBER_CALLS(X)                                                                            \
    X(glAlphaFunc) X(glBindBuffer) X(glBindTexture) X(glBlendFunc) X(glClear) X(glClearColor)             \
    X(glDrawArrays) X(glEnable) X(glEnableClientState) X(glLoadIdentity) X(glMatrixMode) X(glNormalPointer) \
    X(glPopMatrix) X(glPushMatrix) X(glTexCoordPointer) X(glTexParameteri) X(glVertexPointer) X(glViewport)
// Calls that pass memory (data in, names or values out).
#define ZM_GL_MEMORY_CALLS(X)                                                                        \
    X(glBufferData) X(glCompressedTexImage2D) X(glGenBuffers) X(glGenTextures) X(glLoadMatrixf) \
    X(glTexImage2D)
// The framebuffer-object extension, found through EGL.
#define ZM_GL_OES_CALLS(X)                                                                                 \
    X(glBindFramebufferOES) X(glBindRenderbufferOES) X(glFramebufferRenderbufferOES) X(glGenFramebuffersOES) \
    X(glGenRenderbuffersOES) X(glGetRenderbufferParameterivOES) X(glRenderbufferStorageOES)

struct GLFunctions {
    void (*glAlphaFunc)(unsigned func, float ref);
    void (*glBindBuffer)(unsigned target, unsigned buffer);
    void (*glBindTexture)(unsigned target, unsigned texture);
    void (*glBlendFunc)(unsigned source, unsigned destination);
    void (*glClear)(unsigned mask);
    void (*glClearColor)(float red, float green, float blue, float alpha);
    void (*glDrawArrays)(unsigned mode, int first, int count);
    void (*glEnable)(unsigned capability);
    void (*glEnableClientState)(unsigned array);
    void (*glLoadIdentity)();
    void (*glMatrixMode)(unsigned mode);
    void (*glNormalPointer)(unsigned type, int stride, const void* offset);
    void (*glPopMatrix)();
    void (*glPushMatrix)();
    void (*glTexCoordPointer)(int size, unsigned type, int stride, const void* offset);
    void (*glTexParameteri)(unsigned target, unsigned name, int value);
    void (*glVertexPointer)(int size, unsigned type, int stride, const void* offset);
    void (*glViewport)(int x, int y, int width, int height);

    void (*glBufferData)(unsigned target, long size, const void* data, unsigned usage);
    void (*glCompressedTexImage2D)(unsigned target, int level, unsigned format, int width, int height,
                                   int border, int size, const void* data);
    void (*glGenBuffers)(int count, unsigned* names);
    void (*glGenTextures)(int count, unsigned* names);
    void (*glLoadMatrixf)(const float* matrix);
    void (*glTexImage2D)(unsigned target, int level, int internalFormat, int width, int height, int border,
                         unsigned format, unsigned type, const void* pixels);

    void (*glBindFramebufferOES)(unsigned target, unsigned framebuffer);
    void (*glBindRenderbufferOES)(unsigned target, unsigned renderbuffer);
    void (*glFramebufferRenderbufferOES)(unsigned target, unsigned attachment, unsigned renderbufferTarget,
                                         unsigned renderbuffer);
    void (*glGenFramebuffersOES)(int count, unsigned* names);
    void (*glGenRenderbuffersOES)(int count, unsigned* names);
    void (*glGetRenderbufferParameterivOES)(unsigned target, unsigned name, int* values);
    void (*glRenderbufferStorageOES)(unsigned target, unsigned format, int width, int height);

    // Every entry point was found.
    bool complete() const;
};

}  // namespace gfx
