// The GL programs of the filter effects: one per kind, made on first request from the shared vertex stage
// and the kind's fragment stage (GLSL 1.10 / ES 1.00 without "#version", as the engine's programs take),
// and kept until purge(). Made without a GL context, a program compiles at its first use. A kind whose
// program fails to build is reported once in the log (the action log in the running game).
#pragma once

#include <string>

#include "renderer/GLProgram.h"

namespace rimo {

class ShaderProgramCache {
public:
    // The program of the kind (0 to 17), or null for another kind.
    static cocos2d::GLProgram* getProgram(int kind);
    // Whether a program of the kind is broken in the current GL context (building it first when a context
    // is current; without one it is not known to be). The first time a kind is found broken, one line goes
    // to the log.
    static bool isBroken(cocos2d::GLProgram* program, int kind);
    // Drops every program (the next request makes them again) and forgets what was reported.
    static void purge();

    static const char* vertexSource();
    static const char* fragmentSource(int kind);
    // Replaces the fragment stage of a kind (empty: the built-in one) and drops its program. For tests of
    // programs that fail to build.
    static void setFragmentSourceOverride(int kind, const std::string& source);
};

} // namespace rimo
