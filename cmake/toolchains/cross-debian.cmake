# What the Debian cross toolchains share (included by the files beside this
# one, after they set QUORVEL_CROSS_TRIPLET, CMAKE_SYSTEM_PROCESSOR and
# QUORVEL_QEMU): Debian's cross compilers (crossbuild-essential-ARCH), the
# target's libraries from its multiarch folders (/usr/lib/TRIPLET, installed
# as the :ARCH -dev packages) found through the cross pkg-config
# (TRIPLET-pkg-config, which searches only those), and the tests run under
# qemu-user with the target's loader and libraries of those folders too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUORVEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVEL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORVEL_CROSS_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${QUORVEL_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "The target's pkg-config")
# Debian 12 cannot install libsecret-1-dev for a second architecture (its
# libgcrypt20-dev and libgpg-error-dev are not co-installable): the target's
# libsecret-1.pc is written here, for the machine's own (architecture-free)
# headers and the target's libsecret-1-0.
set(ENV{PKG_CONFIG_PATH} "${CMAKE_CURRENT_LIST_DIR}/pkgconfig/${QUORVEL_CROSS_TRIPLET}")
# The target's files are those of /usr/TRIPLET and the multiarch folders of /,
# never the machine's own programs' libraries: search / for headers and
# libraries (CMake adds the multiarch folder), the machine for programs.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The programs run with the loader and libc of libc6:ARCH (-L /), not with the
# cross compiler's copies in /usr/TRIPLET: those are of another Debian
# revision than the libc the loader then finds in /lib/TRIPLET, and that mix
# spins for ever in the first pthread_create. `-cpu max`: every extension qemu
# emulates, the ARMv8 SHA-256 instructions among them.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_QEMU} -cpu max -L /)
