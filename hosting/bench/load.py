#!/usr/bin/python3
"""Players over SSH against the game's sshd on a loopback port (run.sh starts
it): N at once, each from an address of its own in 127.0.0.0/8, log in, reach
the name prompt, type a name, walk to the yard, idle there, type, and leave.
Prints one JSON object of figures. Bounded: every wait has a deadline.

    load.py PORT PLAYER-ACCOUNT N [--idle S] [--check-watch WATCH-ACCOUNT]
    load.py PORT PLAYER-ACCOUNT --hardening
    load.py PORT PLAYER-ACCOUNT N --kick S   (players idle at the prompt until sshd lets them go)
"""
import argparse
import asyncio
import json
import os
import re
import sys
import time
import warnings

warnings.filterwarnings("ignore")
import asyncssh  # noqa: E402

PROMPT = "Anna nimesi:"
YARD = "Olet pihalla"
DOWN = "\x1b[B"


def addr(i):
    return f"127.0.{1 + i // 250}.{1 + i % 250}"


def pct(values, p):
    if not values:
        return None
    values = sorted(values)
    k = min(len(values) - 1, max(0, round(p / 100 * (len(values) - 1))))
    return round(values[k] * 1000, 2)


def visible(text):
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[=>()][0-9A-Za-z]?", "", text)


class Player(asyncssh.SSHClientSession):
    def __init__(self):
        self.buffer = ""
        self.event = asyncio.Event()
        self.closed = False

    def data_received(self, data, datatype):
        self.buffer += data
        self.event.set()

    def connection_lost(self, exc):
        self.closed = True
        self.event.set()

    async def wait_text(self, text, deadline):
        while text not in visible(self.buffer):
            if self.closed:
                raise EOFError("closed")
            self.event.clear()
            await asyncio.wait_for(self.event.wait(), max(0.001, deadline - time.monotonic()))

    async def echo(self, chan, key, timeout=5):
        """Seconds from sending KEY to the first bytes that answer it."""
        self.buffer = ""
        self.event.clear()
        start = time.monotonic()
        chan.write(key)
        await asyncio.wait_for(self.event.wait(), timeout)
        return time.monotonic() - start


async def connect(port, user, i):
    return await asyncssh.connect(
        "127.0.0.1", port, username=user, local_addr=(addr(i), 0), known_hosts=None,
        password=None, client_keys=None, agent_path=None, preferred_auth="none,password",
        connect_timeout=30, keepalive_interval=0)


async def flag(event):
    while not event.is_set():
        await asyncio.sleep(0.05)


async def player(i, args, stats, arrived, typing, leave):
    t0 = time.monotonic()
    try:
        conn = await connect(args.port, args.user, i)
    except Exception as e:  # noqa: BLE001
        stats["dropped"].append(f"{type(e).__name__}: {e}")
        return
    try:
        chan, session = await conn.create_session(Player, term_type="xterm-256color", term_size=(80, 25),
                                                  encoding="utf-8", errors="replace")
        await session.wait_text(PROMPT, time.monotonic() + 30)
        stats["prompt"].append(time.monotonic() - t0)
        for ch in f"Pelaaja{i}":
            stats["echo"].append(await session.echo(chan, ch))
            await asyncio.sleep(0.05)
        chan.write("\r")
        deadline = time.monotonic() + 90
        session.buffer = ""
        while YARD not in visible(session.buffer):
            if time.monotonic() > deadline or session.closed:
                raise TimeoutError("the yard")
            chan.write(DOWN)
            await asyncio.sleep(0.2)
        await asyncio.sleep(1)  # the hub drawn whole
        stats["yard"] += 1
        stats["yard_done"][i] = True
        arrived()
        await flag(typing)  # idle while the figures are taken
        for ch in "abcdefghij":
            stats["echo_yard"].append(await session.echo(chan, ch))
            await asyncio.sleep(0.1)
        for _ in range(10):
            await session.echo(chan, "\x7f")
            await asyncio.sleep(0.1)
        stats["typed"] += 1
        await flag(leave)
    except Exception as e:  # noqa: BLE001
        stats["failed"].append(f"{type(e).__name__}: {e}")
        if not stats["yard_done"].get(i):
            arrived()
    finally:
        conn.close()


def tree_pss_cpu(uids):
    """PSS (kB) and CPU time (ns) of the sessions' processes: those of UIDS and
    the sshd processes that serve them (not the listener)."""
    pss = 0
    ticks = 0
    count = 0
    games = 0
    BY_NAME.clear()
    listener = os.environ.get("BENCH_SSHD_PID")
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or pid == listener:
            continue
        try:
            with open(f"/proc/{pid}/status") as f:
                status = f.read()
            uid = int(re.search(r"^Uid:\s+(\d+)", status, re.M).group(1))
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().decode(errors="replace")
            ours = uid in uids or (cmd.startswith("sshd: ") and any(f"sshd: {u}" in cmd for u in USERS))
            if not ours:
                continue
            with open(f"/proc/{pid}/smaps_rollup") as f:
                kb = int(re.search(r"^Pss:\s+(\d+)", f.read(), re.M).group(1))
            pss += kb
            name = re.search(r"^Name:\s+(.*)$", status, re.M).group(1)
            BY_NAME[name] = BY_NAME.get(name, 0) + kb
            with open(f"/proc/{pid}/schedstat") as f:
                ticks += int(f.read().split()[0])  # nanoseconds on a CPU
            count += 1
            games += status.startswith("Name:\tvorskala\n")
        except (OSError, AttributeError, IndexError):
            continue
    GAMES[0] = games
    return pss, ticks, count


GAMES = [0]
BY_NAME = {}  # kB of PSS by process name, of the last count


def cpu_over(uids, seconds):
    _, a, _ = tree_pss_cpu(uids)
    time.sleep(seconds)
    _, b, _ = tree_pss_cpu(uids)
    return round((b - a) / 1e9 / seconds * 100, 2)


async def watch_check(args):
    """A watcher's session: the list, game 1 joined, the yard shown at once,
    its keys going nowhere."""
    conn = await connect(args.port, args.check_watch, 9999)
    try:
        chan, session = await conn.create_session(Player, term_type="xterm-256color", term_size=(60, 20),
                                                  encoding="utf-8", errors="replace")
        await session.wait_text("games being played now", time.monotonic() + 10)
        session.buffer = ""
        t0 = time.monotonic()
        chan.write("1\r")
        try:
            await session.wait_text(YARD, time.monotonic() + 5)
        except asyncio.TimeoutError:
            return {"watcher_sees_screen_s": None, "watcher_saw": visible(session.buffer)[-300:]}
        seen = time.monotonic() - t0
        chan.write("xyzzy\r")
        await asyncio.sleep(0.5)
        return {"watcher_sees_screen_s": round(seen, 3), "watcher_typed": "xyzzy" in visible(session.buffer)}
    finally:
        conn.close()


async def kicked_player(i, args, stats):
    """OpenSSH's own client on a terminal of its own, idle at the name prompt
    until sshd lets it go."""
    import pty
    t0 = time.monotonic()
    import fcntl
    import struct
    import termios
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.set_blocking(master, False)
    proc = await asyncio.create_subprocess_exec(
        "ssh", "-tt", "-q", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
        "-o", "BatchMode=yes", "-b", addr(i), "-p", str(args.port), f"{args.user}@127.0.0.1",
        stdin=slave, stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    seen = b""
    loop = asyncio.get_running_loop()
    done = asyncio.Event()

    def readable():
        nonlocal seen
        try:
            data = os.read(master, 65536)
        except OSError:
            data = b""
        if not data:
            loop.remove_reader(master)
            done.set()
            return
        seen = (seen + data)[-4096:]
        if PROMPT in visible(seen.decode(errors="replace")) and "prompt_at" not in locals_:
            locals_["prompt_at"] = time.monotonic()
            stats["prompt"].append(locals_["prompt_at"] - t0)

    locals_ = {}
    loop.add_reader(master, readable)
    try:
        await asyncio.wait_for(proc.wait(), args.kick + 60)
        if "prompt_at" in locals_:
            stats["kicked"] += 1
            stats["kick_after"].append(time.monotonic() - locals_["prompt_at"])
        else:
            stats["failed"].append("no prompt: " + visible(seen.decode(errors="replace"))[-120:])
    except asyncio.TimeoutError:
        stats["failed"].append("not let go")
        proc.kill()
        await proc.wait()
    finally:
        loop.remove_reader(master)
        os.close(master)


def new_stats():
    return {"dropped": [], "failed": [], "prompt": [], "echo": [], "echo_yard": [], "yard": 0, "typed": 0,
            "kicked": 0, "kick_after": [], "yard_done": {}}


def worker(indices, args, arrivals, typing, leave, results):
    """A share of the players in a process of its own: one Python thread
    cannot encrypt for hundreds of sessions without delaying their echoes."""
    stats = new_stats()

    def arrived():
        with arrivals.get_lock():
            arrivals.value += 1

    async def run():
        await asyncio.gather(*(player(i, args, stats, arrived, typing, leave) for i in indices))

    asyncio.run(run())
    del stats["yard_done"]
    results.put(stats)


def load(args):
    import multiprocessing as mp
    uids = {int(u) for u in args.uids.split(",")}
    result = {"players": args.n}
    stats = new_stats()
    if args.kick:
        async def kicks():
            await asyncio.gather(*(kicked_player(i, args, stats) for i in range(args.n)))
        asyncio.run(kicks())
    else:
        arrivals, typing, leave, results = mp.Value("i", 0), mp.Event(), mp.Event(), mp.Queue()
        count = -(-args.n // args.per_process)
        shares = [list(range(k, args.n, count)) for k in range(count)]
        procs = [mp.Process(target=worker, args=(share, args, arrivals, typing, leave, results)) for share in shares]
        for proc in procs:
            proc.start()
        deadline = time.monotonic() + 240
        while arrivals.value < args.n and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(1)
        pss, _, procs_count = tree_pss_cpu(uids)
        at_yard = max(1, arrivals.value)
        result["pss_kb_per_session"] = round(pss / at_yard)
        result["pss_kb_per_session_by_process"] = {k: round(v / at_yard) for k, v in sorted(BY_NAME.items())}
        result["processes"] = procs_count
        result["cpu_idle_pct"] = cpu_over(uids, args.idle)
        if args.check_watch:
            result.update(asyncio.run(watch_check(args)))
        typing.set()
        result["cpu_typing_pct"] = cpu_over(uids, 2.0)
        time.sleep(2.5)
        leave.set()
        for _ in procs:
            part = results.get(timeout=120)
            for key, value in part.items():
                stats[key] = stats[key] + value
        for proc in procs:
            proc.join(30)
    left_at = time.monotonic()
    time.sleep(5)
    _, _, procs_count = tree_pss_cpu(uids)
    result.update({
        "dropped": len(stats["dropped"]), "dropped_why": sorted(set(stats["dropped"]))[:5],
        "failed": len(stats["failed"]), "failed_why": sorted(set(stats["failed"]))[:5],
        "reached_yard": stats["yard"], "typed_at_yard": stats["typed"], "kicked": stats["kicked"],
        "kicked_after_s_max": round(max(stats["kick_after"]), 1) if stats["kick_after"] else None,
        "connect_to_prompt_p50_ms": pct(stats["prompt"], 50), "connect_to_prompt_p99_ms": pct(stats["prompt"], 99),
        "echo_name_p50_ms": pct(stats["echo"], 50), "echo_name_p99_ms": pct(stats["echo"], 99),
        "echo_yard_p50_ms": pct(stats["echo_yard"], 50), "echo_yard_p99_ms": pct(stats["echo_yard"], 99),
        "echoes": len(stats["echo"]) + len(stats["echo_yard"]),
        "processes_left_5s_after": procs_count, "games_left_5s_after": GAMES[0],
        "seconds_waited": round(time.monotonic() - left_at, 1),
    })
    return result


async def refused(what, coro):
    try:
        outcome = await asyncio.wait_for(coro, 20)
    except Exception as e:  # noqa: BLE001 (every way of refusing)
        return {what: f"refused ({type(e).__name__}: {str(e)[:80]})"}
    return {what: outcome}


async def hardening(args):
    results = {}

    async def run(command, pty):
        conn = await connect(args.port, args.user, 500)
        async with conn:
            r = await conn.run(command, term_type="xterm-256color" if pty else None, check=False, timeout=10)
            out = (r.stdout or "") + (r.stderr or "")
            if r.exit_status == 1 and "vorskala:" in out:
                return "refused (the launcher: " + out.strip().splitlines()[-1][10:70] + ")"
            return f"NOT REFUSED: status {r.exit_status}: {out[:80]!r}"

    async def forward_local():
        conn = await connect(args.port, args.user, 501)
        async with conn:
            await conn.open_connection("127.0.0.1", args.port)
            return "NOT REFUSED"

    async def forward_remote():
        conn = await connect(args.port, args.user, 502)
        async with conn:
            await conn.start_server(lambda *a: None, "127.0.0.1", 0)
            return "NOT REFUSED"

    async def sftp():
        conn = await connect(args.port, args.user, 503)
        async with conn:
            async with conn.start_sftp_client() as s:
                await s.listdir(".")
            return "NOT REFUSED"

    async def other_account(user):
        conn = await asyncssh.connect("127.0.0.1", args.port, username=user, local_addr=(addr(504), 0),
                                      known_hosts=None, password="", client_keys=None, agent_path=None,
                                      connect_timeout=10)
        conn.close()
        return "NOT REFUSED"

    results.update(await refused("command instead of the game", run("id", False)))
    results.update(await refused("command with a terminal", run("id", True)))
    results.update(await refused("no terminal (-T)", run(None, False)))
    results.update(await refused("local port forwarding (-L, -W)", forward_local()))
    results.update(await refused("SOCKS (-D)", forward_local()))
    results.update(await refused("remote port forwarding (-R)", forward_remote()))
    results.update(await refused("sftp", sftp()))
    results.update(await refused("root login", other_account("root")))
    return results


USERS = []


def main():
    p = argparse.ArgumentParser()
    p.add_argument("port", type=int)
    p.add_argument("user")
    p.add_argument("n", type=int, nargs="?", default=0)
    p.add_argument("--uids", default="")
    p.add_argument("--idle", type=float, default=10)
    p.add_argument("--kick", type=float, default=0)
    p.add_argument("--check-watch", default="")
    p.add_argument("--hardening", action="store_true")
    p.add_argument("--per-process", type=int, default=25)
    args = p.parse_args()
    USERS.extend([args.user] + ([args.check_watch] if args.check_watch else []))
    result = asyncio.run(hardening(args)) if args.hardening else load(args)
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
