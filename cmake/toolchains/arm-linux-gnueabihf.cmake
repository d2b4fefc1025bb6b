# 32-bit ARM with hardware floating point (Debian's armhf): older NAS boxes and
# a Raspberry Pi 2 or 3 on a 32-bit system. Files over 2 GiB and times after
# 2038 need glibc's 64-bit off_t and time_t, which are not its default here.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake …
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUORVEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(QUORVEL_DEBIAN_ARCH armhf)
set(QUORVEL_QEMU qemu-arm-static)
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
