// The built-in programs by name, and programs the game adds under its own names.
#pragma once

#include <map>
#include <string>

#include "base/Ref.h"

NS_CC_BEGIN

class GLProgram;

class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Makes the built-in programs (compiled at their first use when no context is current yet).
    void loadDefaultGLPrograms();
    // Rebuilds the built-ins after the GL context was made anew.
    void reloadDefaultGLPrograms();

    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);

    // The shader sources of a built-in program (for tests and tools); false for unknown names.
    static bool getBuiltinSources(const std::string& key, std::string* vertex, std::string* fragment);

private:
    GLProgramCache() = default;
    ~GLProgramCache() override;

    std::map<std::string, GLProgram*> _programs;
};

NS_CC_END
