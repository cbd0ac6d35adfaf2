# The hardening Debian expects of the programs in its packages (what dpkg-buildflags gives):
# buffer functions checked where the size is known, a stack protector, and the relocation
# table read-only once every symbol is bound at start-up. Only for the optimized builds:
# _FORTIFY_SOURCE needs the optimizer, and a sanitizer build has checks of its own that these
# would get in the way of. Included for Linux alone, whose programs are packaged.

if(ORBITS_SANITIZE OR ORBITS_FUZZ)
    return()
endif()

set(optimized $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
# -U first: a compiler that defines its own level would otherwise warn about the redefinition.
add_compile_options($<${optimized}:-U_FORTIFY_SOURCE> $<${optimized}:-D_FORTIFY_SOURCE=2>
    -fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
