# The in-memory platform as the build's own (-DORBITS_PLATFORM=memory): both programs build and
# run, writing into memory.
