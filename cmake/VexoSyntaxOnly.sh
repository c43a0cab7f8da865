# The compiler launcher of the syntax-only compiles of the test files (vexo_test_alone_check,
# cmake/VexoTestUnity.cmake): runs the compile command it is given, which writes no object, and then the
# empty object the build expects, so that the compile runs again only when the file or a header it
# includes changes.
out=
previous=
for argument in "$@"; do
    [ "$previous" = -o ] && out=$argument
    previous=$argument
done
"$@" && : >"$out"
