// A program that does nothing, linked statically: the cost of starting a process at all, the
// floor under any thumbnailer a file manager runs.
int main() {
    return 0;
}
