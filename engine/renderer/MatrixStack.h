// The projection and model-view matrix stacks the renderer reads while it executes commands.
#pragma once

#include <vector>

#include "math/Mat4.h"

NS_CC_BEGIN

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

class MatrixStack {
public:
    static MatrixStack* getInstance();

    // Empties the stacks down to one identity matrix each.
    void reset();
    void push(MATRIX_STACK_TYPE type);
    // Popping the last matrix of a stack leaves it as it was.
    void pop(MATRIX_STACK_TYPE type);
    void loadIdentity(MATRIX_STACK_TYPE type);
    void load(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiply(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& get(MATRIX_STACK_TYPE type) const;
    size_t depth(MATRIX_STACK_TYPE type) const;

private:
    MatrixStack();
    std::vector<Mat4>& stack(MATRIX_STACK_TYPE type);
    const std::vector<Mat4>& stack(MATRIX_STACK_TYPE type) const;

    std::vector<Mat4> _stacks[3];
};

NS_CC_END
