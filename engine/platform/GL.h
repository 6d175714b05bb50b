// The OpenGL entry points (through GLEW). Include this, never a GL header directly.
#pragma once

#include <GL/glew.h>
