# Linux and other POSIX systems build everything: both programs, the tests, the benchmarks and
# the Debian package, with the options as the command line sets them.
