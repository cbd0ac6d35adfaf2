"""What the tests written in Python share: orbits-trace as the reference (reference), the window
scenario every system's window passes and the driver it asks of each (window_scenario), an X
server of a test's own (x_display), the page in Chromium (browser), and the Linux platform's
cases of the window program (linux_cases). ctest puts tests/support on PYTHONPATH."""
