#!/usr/bin/env bash
# make_cert.sh DIR: makes a test CA and a server certificate signed by it in
# DIR, for the local HTTPS test service:
#   DIR/ca.crt DIR/ca.key           the test CA (trust it in the client)
#   DIR/server.crt DIR/server.key   localhost, 127.0.0.1, app.pelko.ir,
#                                   www.pelko.ir and *.pelko.ir
# Keys are made fresh on every run; nothing is kept between test runs.
set -euo pipefail
dir=${1:?usage: make_cert.sh DIR}
mkdir -p "$dir"
cd "$dir"
umask 077

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout ca.key -out ca.crt -days 2 -subj "/CN=Pelko Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout server.key -out server.csr -subj "/CN=app.pelko.ir" 2>/dev/null

cat >server.ext <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1,DNS:app.pelko.ir,DNS:www.pelko.ir,DNS:*.pelko.ir
EXT
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial \
  -out server.crt -days 2 -extfile server.ext 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 644 ca.crt server.crt
