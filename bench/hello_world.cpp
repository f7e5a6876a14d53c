// The start-up baseline: a plain C++ program built with the tool's compiler and flags.
#include <iostream>

int main() { std::cout << "hello, world\n"; }
