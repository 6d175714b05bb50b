/*
 * Holds one stack of matrices per type, where changes and reads act on the top. No stack is ever
 * empty: reset leaves one identity matrix and pop refuses to remove the last, so back() is always
 * valid.
 */
#include "renderer/MatrixStack.h"

NS_CC_BEGIN

MatrixStack* MatrixStack::getInstance() {
    static MatrixStack s;
    return &s;
}

MatrixStack::MatrixStack() { reset(); }

void MatrixStack::reset() {
    for (auto& s : _stacks) s.assign(1, Mat4::IDENTITY);
}

std::vector<Mat4>& MatrixStack::stack(MATRIX_STACK_TYPE type) { return _stacks[static_cast<int>(type)]; }

const std::vector<Mat4>& MatrixStack::stack(MATRIX_STACK_TYPE type) const {
    return _stacks[static_cast<int>(type)];
}

void MatrixStack::push(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    // The copy lets later changes build on the current transform until pop restores it.
    s.push_back(s.back());
}

void MatrixStack::pop(MATRIX_STACK_TYPE type) {
    auto& s = stack(type);
    if (s.size() > 1) s.pop_back();
}

void MatrixStack::loadIdentity(MATRIX_STACK_TYPE type) { stack(type).back() = Mat4::IDENTITY; }

void MatrixStack::load(MATRIX_STACK_TYPE type, const Mat4& mat) { stack(type).back() = mat; }

void MatrixStack::multiply(MATRIX_STACK_TYPE type, const Mat4& mat) { stack(type).back().multiply(mat); }

// Don't keep this reference across a push, which may move the storage.
const Mat4& MatrixStack::get(MATRIX_STACK_TYPE type) const { return stack(type).back(); }

size_t MatrixStack::depth(MATRIX_STACK_TYPE type) const { return stack(type).size(); }

NS_CC_END
