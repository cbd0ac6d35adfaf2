# What the CI scripts that run the docs' commands in a bare Debian share (sourced, needs root):
# a fresh chroot from tools/bare-debian, the file systems its commands need, a command run in
# it as root with a plain environment, and the way out again: every process that still runs in
# it ended, everything mounted in it unmounted, the machine as it was.
#
# The caller sets `here` (the checkout) and `work` (the release's folder, whose archives/ keeps
# the .debs one chroot fetched for the next of the same release) and calls chroot_cleanup on
# EXIT.

chroot_roots=()

# chroot_fresh ROOT RELEASE: a fresh minimal Debian at ROOT, bound on itself, with /proc, and a fresh clone of
# the checkout's HEAD in /home/user/orbits, owned by the user of uid 1000. The packages fetched
# before for this release are in its apt cache, as a machine's apt would have them.
chroot_fresh() {
    local root=$1 release=$2
    chroot_unmount "$root"
    rm -rf --one-file-system "$root"
    "$here/tools/bare-debian" "$root" "$release"
    chroot_roots+=("$root")
    # The root a mount point of its own, as in a container: tools/wine32 makes its i386 root
    # with mounts that need one.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    # The /etc/hosts every installed Debian has (its installer writes it; debootstrap leaves it
    # out): without it nothing resolves localhost, where the browser's driver listens.
    [ -e "$root/etc/hosts" ] ||
        printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
    chroot "$root" useradd --create-home --uid 1000 --shell /bin/bash user
    git clone --quiet --no-local "$here" "$root/home/user/orbits"
    chroot "$root" chown -R user:user /home/user/orbits
    chroot_trust "$root"
    [ ! -d "$work/archives" ] || cp "$work/archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
}

# chroot_trust ROOT: the certificate authorities this machine adds to Debian's own (an
# organisation's, a proxy's), as a user's machine on the same network would have them: without
# them, what fetches over TLS (npm, for the page's accessibility audit) fails in the chroot on a
# network the machine itself reaches. Nothing when the machine adds none.
chroot_trust() {
    local root=$1 added=(/usr/local/share/ca-certificates/*.crt)
    [ -f "${added[0]}" ] || return 0
    cp "${added[@]}" "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
}

# login_path USER: the PATH a login gives USER on Debian (login.defs): root's has the sbin
# folders, where dpkg finds ldconfig and start-stop-daemon.
login_path() {
    if [ "$1" = root ]; then
        echo /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    else
        echo /usr/local/bin:/usr/bin:/bin:/usr/games
    fi
}

# chroot_environment: the variables a command in a chroot gets beside a login's plain ones:
# the display, and node's extra certificate authorities when the machine names them (node
# trusts its own list otherwise; the file is the chroot's, which chroot_trust filled).
chroot_environment() {
    [ -z "${DISPLAY:-}" ] || echo "DISPLAY=$DISPLAY"
    [ -z "${NODE_EXTRA_CA_CERTS:-}" ] || echo "NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS"
}

# chroot_devices ROOT: /sys, and the machine's /dev with its /dev/pts and /dev/shm (a browser's
# shared memory, a terminal's pseudo-terminals), for commands that start servers, browsers or
# emulators. The /dev tree is a slave of the machine's: unmounting it here unmounts nothing
# there.
chroot_devices() {
    local root=$1
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
}

# chroot_keep_archives ROOT: the .debs ROOT fetched, for the next chroot of the release; each
# copied beside its name and renamed when whole, as two chroots may keep theirs at once.
chroot_keep_archives() {
    local deb name
    mkdir -p "$work/archives"
    for deb in "$1/var/cache/apt/archives/"*.deb; do
        [ -f "$deb" ] || continue
        name=${deb##*/}
        [ -f "$work/archives/$name" ] && continue
        cp "$deb" "$work/archives/.$name.$$" && mv "$work/archives/.$name.$$" "$work/archives/$name"
    done
}

# chroot_as ROOT USER COMMAND [VARIABLE=VALUE...]: COMMAND in the clone, as USER, with a
# login's plain environment and the variables given.
chroot_as() {
    local root=$1 user=$2 command=$3 home=/root
    shift 3
    [ "$user" = root ] || home=/home/$user
    local environment
    mapfile -t environment < <(chroot_environment)
    chroot --userspec="$user:$user" "$root" env -i HOME="$home" USER="$user" LANG=C.UTF-8 \
        PATH="$(login_path "$user")" "${environment[@]}" "$@" \
        bash -c "cd /home/user/orbits && $command"
}

# chroot_apt_times ROOT: when each apt-get install in ROOT started and ended, and what it was
# asked to install: how long each command's set took, apart from its builds.
chroot_apt_times() {
    echo "apt in $1:"
    sed -n 's/^Start-Date: /  from /p; s/^End-Date: /  to   /p; s/^Commandline: /  /p' \
        "$1/var/log/apt/history.log" 2>/dev/null || true
}

# chroot_stamp: standard input with the seconds since START (the first argument) before each
# line, so that a long command's log shows how long each of its parts took.
chroot_stamp() {
    local start=$1 line
    while IFS= read -r line; do
        printf '[%5d] %s\n' $((SECONDS - start)) "$line"
    done
}

# The processes whose root is ROOT (servers a test left, a watcher), ended: TERM, then KILL.
chroot_end_processes() {
    local root=$1 signal round
    root=$(realpath "$root")
    for signal in TERM KILL; do
        for round in 1 2 3 4 5 6 7 8 9 10; do
            local pids=()
            mapfile -t pids < <(find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root" \
                2>/dev/null | cut -d/ -f3)
            [ ${#pids[@]} -gt 0 ] || return 0
            [ "$round" -gt 1 ] || kill "-$signal" "${pids[@]}" 2>/dev/null || true
            sleep 1
        done
    done
}

# chroot_unmount ROOT: every mount under ROOT, the deepest first (binfmt_misc under proc, the
# pseudo-terminals under dev).
chroot_unmount() {
    local root=$1 target
    [ -d "$root" ] || return 0
    root=$(realpath "$root")
    chroot_end_processes "$root"
    while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target" || true
    done < <(awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts |
        awk '{ print length($0), $0 }' | sort -rn | cut -d' ' -f2-)
}

chroot_cleanup() {
    local root
    for root in "${chroot_roots[@]}"; do
        chroot_unmount "$root"
    done
}
