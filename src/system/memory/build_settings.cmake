# The in-memory system as the build's own (-DORBITS_SYSTEM=memory): both programs build and
# run, with nobody to type into the window, which closes as soon as it shows.
