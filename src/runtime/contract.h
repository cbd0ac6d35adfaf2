#pragma once

// For the contract checks, which fail to link when an implementation of a module's interface
// lacks a function: system/*_contract.cpp, png/png_contract.cpp.

namespace orbits {

// Where Require puts addresses: a volatile variable the compiler must write and keep.
template <typename Function>
Function* volatile required_function = nullptr;

// Asks the linker for `function`: its address is stored where the compiler must keep it, so
// an undefined one fails the link even in an optimized build.
template <typename Function>
void Require(Function* function) {
    required_function<Function> = function;
}

}  // namespace orbits
