// morvane-bridge: forwards one Claude Code hook or status-line payload to Morvane.
int main()
{
    return 0;
}
