# The settings of build/, which scripts/run.sh and scripts/test.sh both use: with the same
# flags neither compiles everything again after the other. Sourced, not run.
build_dir=build
build_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLUBBOOK_WERROR=ON)
