# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64
# libraries of multiarch (scripts/install-deps.sh cross); the test programs
# run under qemu user emulation (scripts/stages/aarch64-test.sh):
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the arm64 libraries in /usr/lib/aarch64-linux-gnu, which
# the library architecture makes CMake search instead of the x86-64 ones;
# headers (/usr/include) and CMake's package files are shared.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config sees the arm64 .pc files alone, so that an x86-64 library (cairo)
# is not taken for one of the target.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# No binfmt here: ctest and gtest_discover_tests run every test program
# through qemu, which finds the arm64 loader and libraries of multiarch.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
