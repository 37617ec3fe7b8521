# vdfhost verify, as a user runs it: its cases live with golden's (golden.cmake), which writes
# the files they read. Included from CMakeLists.txt.
